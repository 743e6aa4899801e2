# The RTC engine, its in-process service, its video surfaces, and the platform pieces a cast
# needs (settings, permissions, pauses and their script steps).
add_executable(rtc_tests
  ${CMAKE_CURRENT_LIST_DIR}/rtc/channel_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rtc/setup_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rtc/stream_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rtc/video_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/test_home.cpp
)
target_link_libraries(rtc_tests PRIVATE rescue_sim rescue_runner GTest::gtest GTest::gtest_main)
gtest_discover_tests(rtc_tests DISCOVERY_TIMEOUT 60)

# The benchmark must keep running; this checks that it does, not how fast.
if(RESCUE_AR_BENCH)
  add_test(NAME rtc_bench_runs COMMAND ${RESCUE_AR_IN_TEMP_HOME} $<TARGET_FILE:rtc_bench> --benchmark_min_time=0.001)
endif()

# The WebRTC backend's protocol, without a server: the signalling state machine, the room id,
# the in-band messages and their buffers, the backend's settings.
add_executable(webrtc_protocol_tests
  ${CMAKE_CURRENT_LIST_DIR}/rtc/webrtc/in_band_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rtc/webrtc/signalling_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rtc/webrtc/settings_test.cpp
)
target_link_libraries(webrtc_protocol_tests PRIVATE rescue_sim GTest::gtest GTest::gtest_main)
gtest_discover_tests(webrtc_protocol_tests DISCOVERY_TIMEOUT 60)
