# cmake -DTOOL=<ZelStrScan> -P check_no_qt.cmake
# The tool must load no Qt library.
execute_process(COMMAND ldd "${TOOL}" OUTPUT_VARIABLE libs ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ldd failed on ${TOOL}: ${err}")
endif()
if(libs MATCHES "[Ll]ibQt")
  message(FATAL_ERROR "ZelStrScan links Qt:\n${libs}")
endif()
