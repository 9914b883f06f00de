# The entry lists on the main window: filling them and painting one screen of rows. A widget
# benchmark: it links the gui library and runs headless with its own main().
add_executable(bench_lists ${CMAKE_CURRENT_LIST_DIR}/bench_lists.cpp)
target_link_libraries(bench_lists PRIVATE strivelog_gui benchmark::benchmark)
