# The entry lists on the main window: filling them and painting one screen of rows.
strivelog_add_widget_bench(bench_lists ${CMAKE_CURRENT_LIST_DIR}/bench_lists.cpp)
