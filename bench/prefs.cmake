add_executable(prefs_bench prefs_bench.cpp)
target_link_libraries(prefs_bench PRIVATE benchmark::benchmark)
rescue_ar_link(prefs_bench rescue_platform)
