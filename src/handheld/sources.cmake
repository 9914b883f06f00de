# The exchange with the handheld companion: the files of the Palm folder, the record of which
# entries of its upload a saved log holds, and the "Download" it collects saved entries from.
target_sources(strivelog_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Download.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HandheldFiles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RecordText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UploadRecord.cpp
)

# Widget files: the App's commands that merge the upload and give it the merged one's name.
target_sources(strivelog_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/AppUpload.cpp
)
