# Totals: the period pass and the printed layout, the calorie model and the graph's values and scale (core);
# the Totals tab and its printing, the Graph tab's choices and its drawing (widgets).
target_sources(strivelog_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Totals.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TotalsPrint.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CommentKeyword.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Calories.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GraphValues.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GraphScale.cpp
)
target_sources(strivelog_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/TotalsList.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TotalsPrinting.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KOVXCalories.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CaloriesWindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GraphTab.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GraphDrawing.cpp
)
