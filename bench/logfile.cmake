strivelog_add_bench(bench_logfile ${CMAKE_CURRENT_LIST_DIR}/bench_logfile.cpp)
