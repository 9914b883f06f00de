# Core files (no widget headers): the program's version text, what the settings dialogs change
# in the log, and what the feedback form sends.
target_sources(strivelog_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/DateOrder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FeedbackRequest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PickRecords.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReplyText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SportsTable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VersionText.cpp
)

# Widget files: the seven dialog windows and the About window's pictures.
target_sources(strivelog_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/AboutWindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EquipmentUseWindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FeedbackWindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NewAutofillWindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NewKeywordWindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PrefsWindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SportsWindow.cpp
)
qt_add_resources(strivelog_gui dialog_pictures
    PREFIX /pictures
    BASE ${CMAKE_CURRENT_LIST_DIR}/pictures
    FILES
        ${CMAKE_CURRENT_LIST_DIR}/pictures/1001.png
        ${CMAKE_CURRENT_LIST_DIR}/pictures/1002.png
)

# The tool that drew the two pictures above; built only when asked for.
add_executable(draw_about_pictures EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/pictures/DrawPictures.cpp)
target_link_libraries(draw_about_pictures PRIVATE Qt6::Gui)
