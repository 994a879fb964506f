# Runs PROGRAM with no display to connect to and expects exit code 101 with a message on
# standard error. An empty runtime folder keeps GTK from finding a default Wayland socket.
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}/runtime" "${SCRATCH}/data" "${SCRATCH}/config" "${SCRATCH}/home")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=GDK_BACKEND
          XDG_RUNTIME_DIR=${SCRATCH}/runtime XDG_DATA_HOME=${SCRATCH}/data
          XDG_CONFIG_HOME=${SCRATCH}/config HOME=${SCRATCH}/home "${PROGRAM}"
  RESULT_VARIABLE code
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 60)
if(NOT code STREQUAL "101")
  message(FATAL_ERROR "expected exit code 101, got '${code}'\nstdout: ${out}\nstderr: ${err}")
endif()
if(err STREQUAL "")
  message(FATAL_ERROR "expected a message on standard error")
endif()
message(STATUS "exit code 101; stderr: ${err}")
