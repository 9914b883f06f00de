# Drawing the calendar needs fonts and a QGuiApplication.
strivelog_add_widget_bench(bench_calendar ${CMAKE_CURRENT_LIST_DIR}/bench_calendar.cpp)
