# cmake -DTOOL=<ZelStrScan> -DCASE_DIR=<a readable case> -DWORK_DIR=<dir> -P run_exit_codes.cmake
# Exit code 0 only when the file was read; 1 with a message when it could
# not be; 2 for a usage error.
function(expect_run what expected_rc expect_message)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${ARGN}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL expected_rc)
    message(FATAL_ERROR "${what}: exit code ${rc}, expected ${expected_rc}\n${err}")
  endif()
  if(expect_message AND err STREQUAL "")
    message(FATAL_ERROR "${what}: no message on standard error")
  endif()
  if(NOT expect_message AND NOT err STREQUAL "")
    message(FATAL_ERROR "${what}: unexpected message: ${err}")
  endif()
  if(NOT expected_rc EQUAL 0 AND NOT out STREQUAL "")
    message(FATAL_ERROR "${what}: output on failure: ${out}")
  endif()
endfunction()

expect_run("no argument" 2 TRUE "${TOOL}")
expect_run("missing file" 1 TRUE "${TOOL}" "${WORK_DIR}/no such file.pas")
expect_run("folder" 1 TRUE "${TOOL}" "${WORK_DIR}")
expect_run("unknown code page" 2 TRUE ZEL_ANSI_CODEPAGE=no-such-page "${TOOL}" "${CASE_DIR}/input.pas")
expect_run("readable file" 0 FALSE "${TOOL}" "${CASE_DIR}/input.pas")
expect_run("further arguments ignored" 0 FALSE "${TOOL}" "${CASE_DIR}/input.pas" "${WORK_DIR}/no such file.pas")
expect_run("iconv code page" 0 FALSE ZEL_ANSI_CODEPAGE=ISO-8859-15 "${TOOL}" "${CASE_DIR}/input.pas")
if(EXISTS /dev/full)
  execute_process(COMMAND "${TOOL}" "${CASE_DIR}/input.pas" OUTPUT_FILE /dev/full
    ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 1)
    message(FATAL_ERROR "output error: exit code ${rc}, expected 1")
  endif()
endif()
