# The exchange with the handheld companion: taking its upload from the Palm folder, the program's own
# copies of it until a saved log holds them, settling a copy against the log, and the "Download" it
# collects saved entries from.
target_sources(strivelog_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Download.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HeldCopies.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MergedCopies.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SettleCopy.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TakeUpload.cpp
)

# Widget files: the App's commands that merge the upload and let its copies go once a log is saved.
target_sources(strivelog_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/AppUpload.cpp
)
