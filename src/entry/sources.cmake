# The data-entry form: its computations (core) and the handlers of its fields and buttons (widgets).
target_sources(strivelog_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/EntryForm.cpp
)
target_sources(strivelog_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/DateChoices.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EntryCompletion.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EntryFields.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EntrySave.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EntryValidation.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EscapeCloses.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KeyboardFlow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SportPopups.cpp
)
