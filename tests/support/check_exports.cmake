cmake_minimum_required(VERSION 3.25)
# Fails unless a shared library exports exactly the names given, no more and
# no fewer: what other programs bind to, and nothing of the library's own.
# Run as: cmake -DLIBRARY=<path> -DNM=<nm> -DEXPECTED=<name,name,...> -P check_exports.cmake
string(REPLACE "," ";" expected "${EXPECTED}")
list(SORT expected)
list(LENGTH expected count)
if(count EQUAL 0)
  message(FATAL_ERROR "no expected names given")
endif()

execute_process(COMMAND ${NM} -D --defined-only --format=just-symbols ${LIBRARY}
  OUTPUT_VARIABLE output RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cannot list the symbols of ${LIBRARY}")
endif()
string(REPLACE "\n" ";" exported "${output}")
list(FILTER exported EXCLUDE REGEX "^$")
list(SORT exported)
if(NOT exported STREQUAL expected)
  message(FATAL_ERROR "${LIBRARY}\nexported: ${exported}\nexpected: ${expected}")
endif()
message(STATUS "${LIBRARY} exports exactly its ${count} names")
