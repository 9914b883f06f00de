# Journal and calendar. The Journal page: what it shows of an entry and where its references lead
# (core), the page, its picture, its commands and its printed page on the main window (widgets).
# The calendar: its week contents (core), its drawing and its tab (widgets).
target_sources(strivelog_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/JournalPage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WeekContents.cpp
)
target_sources(strivelog_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/JournalCommands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/JournalDisplay.cpp
    ${CMAKE_CURRENT_LIST_DIR}/JournalPrint.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Picture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CalendarDrawing.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CalendarNavigation.cpp
)
