# The totals on the real window need a QApplication, so this benchmark has its own main.
add_executable(bench_totals ${CMAKE_CURRENT_LIST_DIR}/bench_totals.cpp)
target_link_libraries(bench_totals PRIVATE strivelog_gui benchmark::benchmark)
target_include_directories(bench_totals PRIVATE ${CMAKE_CURRENT_LIST_DIR})
