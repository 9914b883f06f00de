# Core files (no widget headers): the log file, the preferences file, the merge of another log.
target_sources(strivelog_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ContentHash.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LogFileAsFound.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LogFileRead.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LogFileWrite.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LogFileInstall.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LogFileSave.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MergeFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PrefsFile.cpp
)

# Widget files: the application object, the menu bar and the commands.
target_sources(strivelog_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/App.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AppEvents.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AppLogFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AppMerge.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AppOpen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AppPrefs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AppQuit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Application.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ConfigureMenu.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FileMenu.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HelpMenu.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LogOpenTimer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LogSaveJob.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Printing.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SelectMenu.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Startup.cpp
)
