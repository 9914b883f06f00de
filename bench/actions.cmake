# The user's actions on the real window with a generated log, timed from the event to idle; a program
# of its own (it starts itself once per round), not a Google Benchmark.
add_executable(bench_actions ${CMAKE_CURRENT_LIST_DIR}/bench_actions.cpp)
target_link_libraries(bench_actions PRIVATE strivelog_gui Qt6::Test)
target_include_directories(bench_actions PRIVATE ${CMAKE_CURRENT_LIST_DIR})
