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

# zyn_add_gtest(<name> [EMULATED_USB] SOURCES <files>... LIBS <libraries>...)
# EMULATED_USB: the program runs against emulated FTDI chips, restarting
# itself under umockdev's preload library (its main comes from there).
function(zyn_add_gtest name)
  cmake_parse_arguments(ARG "EMULATED_USB" "" "SOURCES;LIBS" ${ARGN})
  if(ARG_EMULATED_USB)
    set(main emulated_usb_main)
  else()
    set(main GTest::gtest_main)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} temp_directory GTest::gtest GTest::gmock ${main})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "HOME=${ZYN_TEST_HOME}")
endfunction()
