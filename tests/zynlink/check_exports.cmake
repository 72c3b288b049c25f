# Fails unless the shipped driver library exports exactly the twelve zyn
# functions. Run as: cmake -DLIBRARY=<path> -DNM=<nm> -P check_exports.cmake
set(expected
  zynCalibrateDacs zynConfigureBusClocking zynConnect zynDisconnect zynGetDllVersion
  zynInitializeInterface zynReadModeData zynReadModeDataAlt zynReadModeDataAltNoSnapshot
  zynUpdateFpgaFirmware zynWriteModeData zynWriteModeDataAlt)

execute_process(COMMAND ${NM} -D --defined-only --format=just-symbols ${LIBRARY}
  OUTPUT_VARIABLE output RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cannot list the symbols of ${LIBRARY}")
endif()
string(REPLACE "\n" ";" exported "${output}")
list(FILTER exported EXCLUDE REGEX "^$")
list(SORT exported)
if(NOT exported STREQUAL expected)
  message(FATAL_ERROR "exported: ${exported}\nexpected: ${expected}")
endif()
message(STATUS "exactly the twelve driver functions are exported")
