strivelog_add_bench(bench_model ${CMAKE_CURRENT_LIST_DIR}/bench_model.cpp)
target_include_directories(bench_model PRIVATE ${CMAKE_CURRENT_LIST_DIR})
