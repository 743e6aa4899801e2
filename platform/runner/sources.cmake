# The runner's scripts and state dumps (docs/scripts.md).
target_sources(rescue_runner PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/script.cpp
  ${CMAKE_CURRENT_LIST_DIR}/player.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dump.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recorder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/output_folder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ar_steps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/phone_steps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rtc_steps.cpp
)
# `rescue-ar --version` prints the project's version.
target_compile_definitions(rescue_runner PRIVATE RESCUE_AR_VERSION="${PROJECT_VERSION}")
