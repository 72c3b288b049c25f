# The C++ tests of a Windows build run under Wine: GoogleTest is built from
# its sources with the cross compiler, and each test program is one ctest
# test, started through tests/windows/wine-test.sh in a Wine prefix of the
# build tree that the fixture "wine_prefix" prepares once per run.
set(ZYN_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources (Debian's googletest package)")

# GoogleTest's own code is not held to the project's warnings.
get_directory_property(project_compile_options COMPILE_OPTIONS)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${ZYN_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "${project_compile_options}")
foreach(library IN ITEMS gtest gtest_main gmock gmock_main)
  if(NOT TARGET GTest::${library})
    add_library(GTest::${library} ALIAS ${library})
  endif()
endforeach()

# The loader of the build's architecture: 32-bit programs need wine32's.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(wine_loader wine64)
else()
  set(wine_loader wine)
endif()
find_program(ZYN_WINE NAMES ${wine_loader} PATHS /usr/lib/wine NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_program(ZYN_WINESERVER NAMES wineserver PATHS /usr/lib/wine NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)

set(ZYN_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(ZYN_WINE_TEST ${PROJECT_SOURCE_DIR}/tests/windows/wine-test.sh)
set(ZYN_WINE_ENVIRONMENT
  "WINEPREFIX=${ZYN_WINE_PREFIX}" "ZYN_WINE=${ZYN_WINE}" "ZYN_WINESERVER=${ZYN_WINESERVER}" "WINEDEBUG=-all")
# Test programs and the recording FTD2XX.dll double share a directory of
# their own, apart from the shipped DLLs in bin/.
set(ZYN_TEST_BINARY_DIR ${CMAKE_BINARY_DIR}/test-bin)

add_test(NAME wine_prefix COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/wine-prefix.sh)
set_tests_properties(wine_prefix PROPERTIES
  FIXTURES_SETUP wine
  ENVIRONMENT "${ZYN_WINE_ENVIRONMENT}")

# zyn_wine_test_properties(<test>): runs after the prefix is ready, in it.
function(zyn_wine_test_properties name)
  set_tests_properties(${name} PROPERTIES
    FIXTURES_REQUIRED wine
    ENVIRONMENT "${ZYN_WINE_ENVIRONMENT}")
endfunction()

# zyn_add_wine_test(<name> COMMAND <program> [<arguments>...])
function(zyn_add_wine_test name)
  cmake_parse_arguments(ARG "" "" "COMMAND" ${ARGN})
  add_test(NAME ${name} COMMAND ${ZYN_WINE_TEST} ${ARG_COMMAND})
  zyn_wine_test_properties(${name})
endfunction()

# zyn_add_gtest(<name> SOURCES <files>... LIBS <libraries>...)
function(zyn_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} temp_directory GTest::gtest GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZYN_TEST_BINARY_DIR})
  zyn_add_wine_test(${name} COMMAND $<TARGET_FILE:${name}>)
  # Loading the native library's code deletes the log at its fixed place in
  # the prefix, which the test of the DLLs against zynsim reads.
  if(vantrel_objects IN_LIST ARG_LIBS)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK windows_log)
  endif()
endfunction()
