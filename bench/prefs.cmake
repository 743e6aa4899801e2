add_executable(prefs_bench prefs_bench.cpp)
target_link_libraries(prefs_bench PRIVATE benchmark::benchmark)
target_link_libraries(prefs_bench PRIVATE ${RESCUE_PLATFORM})
