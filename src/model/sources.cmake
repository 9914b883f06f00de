target_sources(strivelog_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/AllocationSeam.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Clock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Date.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DateFormats.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DisplayedWeek.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DistanceFormats.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EntryList.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Globals.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Insertion.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LogViews.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextValue.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TimeFormats.cpp
)
