# The runner's scripts and state dumps, in the platform suite (it registers the test component
# types that the script fixtures' scenes use).
target_sources(platform_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/platform/script_test.cpp)
# Its two-finger gesture steps.
target_sources(platform_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/platform/gesture_steps_test.cpp)
