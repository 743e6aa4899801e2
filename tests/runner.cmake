# The runner's scripts and state dumps, in the platform suite (it registers the test component
# types that the script fixtures' scenes use).
target_sources(platform_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/platform/script_test.cpp)
target_sources(platform_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/platform/recorder_test.cpp)
# The steps that prepare and probe a session, the dump's behaviours and requests.
target_sources(platform_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/platform/script_steps_test.cpp)

# The example at the top of docs/scripts.md, run as the doc shows it on the real trainer.
add_test(NAME docs_scripts_example
         COMMAND ${RESCUE_AR_IN_TEMP_HOME} bash ${CMAKE_CURRENT_SOURCE_DIR}/docs_example.sh $<TARGET_FILE:rescue-ar>
                 ${PROJECT_SOURCE_DIR})
# Its two-finger gesture steps.
target_sources(platform_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/platform/gesture_steps_test.cpp)

# The demo script that `scripts/trainer` plays without a display, on the shipped scenes from a
# first start: every step must still find its widget and every expect hold.
add_test(NAME demo_script
         COMMAND ${RESCUE_AR_IN_TEMP_HOME} bash -c
                 "d=$(mktemp -d) && cd \"$d\" && \"$0\" --headless --size 1080x2340 --data-dir data --script \"$1\"; s=$?; rm -rf \"$d\"; exit $s"
                 $<TARGET_FILE:rescue-ar> ${PROJECT_SOURCE_DIR}/resources/scripts/demo.json)

# The cast demo headless: two phones with the shipped cast scripts, their screenshots and dumps.
add_test(NAME cast_demo
         COMMAND ${RESCUE_AR_IN_TEMP_HOME} bash ${CMAKE_CURRENT_SOURCE_DIR}/cast_demo.sh $<TARGET_FILE:rescue-ar> ${PROJECT_SOURCE_DIR})
