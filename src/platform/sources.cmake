target_sources(strivelog_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/OsVersion.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PreferencesFolder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Prompts.cpp
)
