if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/WindowsTesting.cmake)
  return()
endif()

find_package(GTest REQUIRED)
include(GoogleTest)

# Every test runs with its own home directory below the build tree: the
# native library maps the log file into $HOME, and loading it deletes the log.
set(ZYN_TEST_HOME ${CMAKE_BINARY_DIR}/test-home)
file(MAKE_DIRECTORY ${ZYN_TEST_HOME})

# zyn_add_gtest(<name> SOURCES <files>... LIBS <libraries>...)
function(zyn_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} temp_directory GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "HOME=${ZYN_TEST_HOME}")
endfunction()
