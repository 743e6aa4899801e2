# The preference store: values through real files, damaged files, failing writes, a child
# process killed while it writes, one App at a time on a data folder, and the settings file.

# The child the durability tests start and kill: an App that writes preferences every frame.
add_executable(prefs_child platform/prefs_child.cpp)
target_link_libraries(prefs_child PRIVATE ${RESCUE_PLATFORM})

# Headless runs in the process and the trainer as a second process on a data folder in use.
add_executable(prefs_tests platform/prefs_test.cpp support/test_home.cpp)
target_link_libraries(prefs_tests PRIVATE rescue_sim rescue_runner GTest::gtest GTest::gtest_main)
target_compile_definitions(prefs_tests PRIVATE RESCUE_AR_PREFS_CHILD="$<TARGET_FILE:prefs_child>"
  RESCUE_AR_BINARY="$<TARGET_FILE:rescue-ar>")
add_dependencies(prefs_tests prefs_child rescue-ar)
gtest_discover_tests(prefs_tests DISCOVERY_TIMEOUT 60)

if(RESCUE_AR_BENCH)
  add_test(NAME prefs_bench_runs COMMAND ${RESCUE_AR_IN_TEMP_HOME} $<TARGET_FILE:prefs_bench> --benchmark_min_time=0.001)
endif()
