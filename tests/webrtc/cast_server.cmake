# The cast server (scripts/cast-server, Janus with the project's configuration) in a private
# network namespace: started, asked as the clients ask, stopped. It needs root for the namespace
# and is skipped without it (netns_run.sh exits 77). It tests no build, so it runs under one
# preset only: not under the clang preset's second run of the suite.
if(NOT RESCUE_AR_FUZZ)
  add_test(NAME webrtc_cast_server
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/netns_run.sh
                   bash ${CMAKE_CURRENT_LIST_DIR}/cast_server_test.sh ${PROJECT_SOURCE_DIR} ${Python3_EXECUTABLE})
  set_tests_properties(webrtc_cast_server PROPERTIES LABELS webrtc SKIP_RETURN_CODE 77 TIMEOUT 60)
endif()

# The signalling connection (JanusConnection) against that server, in the same kind of
# namespace: connection_test.sh starts the server and runs webrtc_connection_tests from the
# clients' side. It is built under every preset and run under one, as the test above.
add_executable(webrtc_connection_tests ${CMAKE_CURRENT_LIST_DIR}/../rtc/webrtc/connection_test.cpp)
target_link_libraries(webrtc_connection_tests PRIVATE ${RESCUE_PLATFORM} GTest::gtest GTest::gtest_main)
if(NOT RESCUE_AR_FUZZ)
  add_test(NAME webrtc_connection
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/netns_run.sh
                   bash ${CMAKE_CURRENT_LIST_DIR}/connection_test.sh ${PROJECT_SOURCE_DIR}
                        $<TARGET_FILE:webrtc_connection_tests>)
  set_tests_properties(webrtc_connection PROPERTIES LABELS webrtc SKIP_RETURN_CODE 77 TIMEOUT 60)
endif()
