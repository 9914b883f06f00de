# The graph's bar values; the totals-list graphs read the real window, so this benchmark has its own
# main with a QApplication.
add_executable(bench_graph ${CMAKE_CURRENT_LIST_DIR}/bench_graph.cpp)
target_link_libraries(bench_graph PRIVATE strivelog_gui benchmark::benchmark)
target_include_directories(bench_graph PRIVATE ${CMAKE_CURRENT_LIST_DIR})
