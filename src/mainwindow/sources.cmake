# The main window: its controls, window events, timers and menu-item accessors (widget files).
target_sources(strivelog_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/KOVX.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KOVXControls.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KOVXHandlers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KOVXLayout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KOVXMenus.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KOVXPending.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KOVXTabs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MenuBar1.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WindowViews.cpp
)
