# The entry lists and the printed log: what a row shows and how the printed table is laid out
# (core files), the fill, painting and printing on the main window (widget files).
target_sources(strivelog_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/EntryRows.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PrintLogLayout.cpp
)
target_sources(strivelog_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/KOVXEntryLists.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KOVXPrintLog.cpp
)
