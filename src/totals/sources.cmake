# Totals: the period pass and the printed layout (core), the Totals tab and its printing (widgets).
target_sources(strivelog_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Totals.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TotalsPrint.cpp
)
target_sources(strivelog_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/TotalsList.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TotalsPrinting.cpp
)
