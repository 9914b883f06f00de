strivelog_add_bench(bench_select ${CMAKE_CURRENT_LIST_DIR}/bench_select.cpp)
target_include_directories(bench_select PRIVATE ${CMAKE_CURRENT_LIST_DIR})
