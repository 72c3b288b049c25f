# zyn_link_against_glibc_interface(): every shared library and program of
# the build links against the link-time image of an old C library in
# ZYN_GLIBC_INTERFACE (glibc_baseline/make-interface-libraries.sh), so that
# each C library symbol takes the version the old library offers, and gets
# the definitions of glibc_baseline/compat for the interfaces it lacks;
# programs start through compat/program_start.c.
function(zyn_link_against_glibc_interface)
  zyn_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:zyn_glibc_compat>)
    # -rpath-link: the needs of the libraries linked to are checked against
    # the images too, not against the machine's own libudev or libgcc_s.
    target_link_options(${target} PRIVATE -L${ZYN_GLIBC_INTERFACE} LINKER:-rpath-link,${ZYN_GLIBC_INTERFACE})
    if(type STREQUAL EXECUTABLE)
      target_sources(${target} PRIVATE $<TARGET_OBJECTS:zyn_glibc_program_start>)
      target_link_options(${target} PRIVATE LINKER:--wrap=__libc_start_main)
    endif()
  endforeach()
endfunction()

# zyn_targets_below(<directory> <variable>): the targets defined in the
# directory and all below it.
function(zyn_targets_below directory variable)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    zyn_targets_below(${subdirectory} below)
    list(APPEND targets ${below})
  endforeach()
  set(${variable} ${targets} PARENT_SCOPE)
endfunction()
