# The runner's scripts and state dumps, in the platform suite (it registers the test component
# types that the script fixtures' scenes use).
target_sources(platform_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/platform/script_test.cpp)
# The steps that prepare and probe a session, the dump's behaviours and requests.
target_sources(platform_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/platform/script_steps_test.cpp)
