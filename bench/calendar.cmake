# Drawing the calendar needs fonts and a QGuiApplication, so this benchmark has its own main.
add_executable(bench_calendar ${CMAKE_CURRENT_LIST_DIR}/bench_calendar.cpp)
target_link_libraries(bench_calendar PRIVATE strivelog_gui benchmark::benchmark)
target_include_directories(bench_calendar PRIVATE ${CMAKE_CURRENT_LIST_DIR})
