add_executable(rtc_bench ${CMAKE_CURRENT_LIST_DIR}/rtc_bench.cpp)
target_link_libraries(rtc_bench PRIVATE benchmark::benchmark ${RESCUE_PLATFORM})
