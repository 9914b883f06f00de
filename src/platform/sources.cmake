target_sources(strivelog_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Arrows.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Canvas.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ComboBox.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Control.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EditField.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FontNames.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Graphics.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GroupBox.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HandlerLog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Http.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ImageWell.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KeyState.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Keys.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Listbox.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OsVersion.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Pages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Pictures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PopupMenu.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PrinterSetup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Prompts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PushButton.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RadioButton.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RecordingGraphics.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RowMenu.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScrollBar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Shapes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StaticText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TabPanel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextMetrics.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Timer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Window.cpp
)
# Only the HTTP requests know the server's address, so changing it rebuilds one file.
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/Http.cpp APPEND PROPERTY
    COMPILE_DEFINITIONS STRIVELOG_SERVER_URL="${STRIVELOG_SERVER_URL}")
# Opening only plain files serves the log's own reader too, so it goes with the core files; so does
# the one rule for cutting a text to its room, which printed layouts computed without a window share.
target_sources(strivelog_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/RegularFile.cpp ${CMAKE_CURRENT_LIST_DIR}/TextCut.cpp)
# The preferences folder holds the program's copies of the handheld's uploads, which the core files keep.
target_sources(strivelog_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/PreferencesFolder.cpp)
# Every whole-file write of the log, its backup, the preferences and the handheld's files is staged
# beside its file, and the core files save the log.
target_sources(strivelog_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/StagedFile.cpp ${CMAKE_CURRENT_LIST_DIR}/FileSystem.cpp)
