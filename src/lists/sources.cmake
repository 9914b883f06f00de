# The entry lists, their item menus, the pick lists and the printed log: what a row shows, where a
# menu goes, the pick lists' rows and sizes and how the printed table is laid out (core files); the
# fill, painting, mouse handling and printing on the main window (widget files).
target_sources(strivelog_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/EntryRows.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ItemMenus.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PickLists.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PrintLogLayout.cpp
)
target_sources(strivelog_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/KOVXEntryLists.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KOVXItemMenus.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KOVXPickLists.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KOVXPrintLog.cpp
)
