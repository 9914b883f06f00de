# The totals on the real window.
strivelog_add_widget_bench(bench_totals ${CMAKE_CURRENT_LIST_DIR}/bench_totals.cpp)
