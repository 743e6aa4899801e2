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
