# The preference store: values through real files, damaged files, failing writes, and a child
# process killed while it writes.

# The child the durability tests start and kill: an App that writes preferences every frame.
add_executable(prefs_child platform/prefs_child.cpp)
target_link_libraries(prefs_child PRIVATE ${RESCUE_PLATFORM})

add_executable(prefs_tests platform/prefs_test.cpp support/test_home.cpp)
target_link_libraries(prefs_tests PRIVATE rescue_sim GTest::gtest GTest::gtest_main)
target_compile_definitions(prefs_tests PRIVATE RESCUE_AR_PREFS_CHILD="$<TARGET_FILE:prefs_child>")
add_dependencies(prefs_tests prefs_child)
gtest_discover_tests(prefs_tests DISCOVERY_TIMEOUT 60)

if(RESCUE_AR_BENCH)
  add_test(NAME prefs_bench_runs COMMAND ${RESCUE_AR_IN_TEMP_HOME} $<TARGET_FILE:prefs_bench> --benchmark_min_time=0.001)
endif()
