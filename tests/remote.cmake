# The remote-assistance behaviours: the stroke messages, the cast controller, the video-chat
# clients, the drawer and the cast screens, on small scenes built in the tests or in tests/data,
# with two phones in one process for a whole cast (rendered offscreen), and the cast demo of the
# runner with several audience phones.
add_executable(remote_tests
  ${CMAKE_CURRENT_LIST_DIR}/remote/AudienceTouchWatcher_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/remote/AudienceVC_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/remote/BroadcasterVC_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/remote/CastMenuFollow_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/remote/cast_demo_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/remote/cast_end_to_end_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/remote/DrawmarkModel_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/remote/GameController_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/remote/instruction_probe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/remote/agoraclickevent_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/remote/PlayerViewControllerBase_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/remote/RemoteDrawer_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/remote/several_phones_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/remote/shipped_cast_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/test_home.cpp
)
target_link_libraries(remote_tests PRIVATE ${RESCUE_APP} rescue_sim rescue_render rescue_runner GTest::gtest GTest::gtest_main)
target_compile_definitions(remote_tests PRIVATE RESCUE_AR_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
gtest_discover_tests(remote_tests DISCOVERY_TIMEOUT 60)

# The benchmark must keep running; this checks that it does, not how fast.
if(RESCUE_AR_BENCH)
  add_test(NAME remote_bench_runs COMMAND ${RESCUE_AR_IN_TEMP_HOME} $<TARGET_FILE:remote_bench> --benchmark_min_time=0.001)
endif()
