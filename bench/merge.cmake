strivelog_add_bench(bench_merge ${CMAKE_CURRENT_LIST_DIR}/bench_merge.cpp)
target_include_directories(bench_merge PRIVATE ${CMAKE_CURRENT_LIST_DIR})
