# Selection by criteria: the engine and the presets' criteria (core), the criteria form, the five
# commands and the preset popups (widgets).
target_sources(strivelog_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Presets.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Selection.cpp
)
target_sources(strivelog_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/SelectCommands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SelectForm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SelectPresets.cpp
)
