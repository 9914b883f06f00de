# Selection by criteria: the engine (core), the criteria form and the five commands (widgets).
target_sources(strivelog_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Selection.cpp
)
target_sources(strivelog_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/SelectCommands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SelectForm.cpp
)
