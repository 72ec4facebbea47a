# cmake -DTOOL=<ZelStrScan> -DCASE_DIR=<folder> -P run_golden.cmake
# Runs the tool on CASE_DIR/input.pas and compares its standard output byte
# for byte with CASE_DIR/expected.txt. An optional CASE_DIR/codepage.txt
# names the ANSI code page for the run.
get_filename_component(case_name "${CASE_DIR}" NAME)
set(env_args --unset=ZEL_ANSI_CODEPAGE)
if(EXISTS "${CASE_DIR}/codepage.txt")
  file(STRINGS "${CASE_DIR}/codepage.txt" codepage LIMIT_COUNT 1)
  set(env_args ZEL_ANSI_CODEPAGE=${codepage})
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ${env_args} LC_ALL=C.UTF-8 "${TOOL}" "${CASE_DIR}/input.pas"
  OUTPUT_VARIABLE actual ERROR_VARIABLE errors RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "case ${case_name}: exit code ${rc}, expected 0\n${errors}")
endif()
file(READ "${CASE_DIR}/expected.txt" expected_hex HEX)
string(HEX "${actual}" actual_hex)
if(NOT actual_hex STREQUAL expected_hex)
  file(READ "${CASE_DIR}/expected.txt" expected)
  message(FATAL_ERROR "case ${case_name}: output differs from expected.txt\n"
                      "--- expected\n${expected}--- actual\n${actual}---")
endif()
message(STATUS "case ${case_name}: ok")
