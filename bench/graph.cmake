# The graph's bar values; the totals-list graphs read the real window.
strivelog_add_widget_bench(bench_graph ${CMAKE_CURRENT_LIST_DIR}/bench_graph.cpp)
