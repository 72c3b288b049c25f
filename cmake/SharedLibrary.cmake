# zyn_shared_library(<target> OUTPUT_NAME <name> OBJECTS <object library>
#                    EXPORTS <version script> [SONAME <soname>]
#                    [DESCRIPTION <text>] [WINDOWS_DEFINITION <.def file>]
#                    [PRIVATE_DIRECTORY] [NOT_INSTALLED] [LIBS <libraries>...])
#
# Builds one of the shipped shared libraries from the object library that the
# tests link too. Only the symbols the version script lists are exported; the
# library lands in the common library directory with the run path $ORIGIN and
# no absolute build path, and installs into lib/ of the prefix.
#
# A ZYN_PACKAGE build links the C++ runtime in and installs in
# Debian's layout: the JNI library into ZYN_INSTALL_JNIDIR, where Debian's
# JVM looks, and the PRIVATE_DIRECTORY ones into ZYN_INSTALL_PRIVATE_LIBDIR,
# which the JNI library's run path names as well as its own directory (in
# the jar's cache all three lie side by side). A NOT_INSTALLED library ships
# only inside a jar.
#
# On Windows the library is <name>.dll in the common runtime directory, with
# a version resource saying DESCRIPTION. Its exports are those marked
# dllexport in the code, or those of WINDOWS_DEFINITION; decorated __stdcall
# names are exported plain.
function(zyn_shared_library target)
  cmake_parse_arguments(ARG "PRIVATE_DIRECTORY;NOT_INSTALLED" "OUTPUT_NAME;OBJECTS;EXPORTS;SONAME;DESCRIPTION;WINDOWS_DEFINITION" "LIBS" ${ARGN})
  add_library(${target} SHARED $<TARGET_OBJECTS:${ARG_OBJECTS}>)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT_NAME})
  if(WIN32)
    zyn_windows_dll(${target} "${ARG_DESCRIPTION}" "${ARG_WINDOWS_DEFINITION}")
    if(NOT ARG_NOT_INSTALLED)
      install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
    return()
  endif()
  set(destination ${ZYN_INSTALL_JNIDIR})
  set(run_path "$ORIGIN")
  if(ARG_PRIVATE_DIRECTORY)
    set(destination ${ZYN_INSTALL_PRIVATE_LIBDIR})
  elseif(ZYN_PACKAGE)
    file(RELATIVE_PATH to_private /${ZYN_INSTALL_JNIDIR} /${ZYN_INSTALL_PRIVATE_LIBDIR})
    set(run_path "$ORIGIN:$ORIGIN/${to_private}")
  endif()
  set_target_properties(${target} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${ZYN_LIBRARY_DIR}
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "${run_path}"
    LINK_DEPENDS ${ARG_EXPORTS})
  if(ARG_SONAME)
    set_target_properties(${target} PROPERTIES NO_SONAME ON)
    target_link_options(${target} PRIVATE "LINKER:-soname,${ARG_SONAME}")
  endif()
  target_link_options(${target} PRIVATE
    "LINKER:--version-script=${ARG_EXPORTS}"
    "LINKER:--no-undefined"
    "LINKER:-z,defs")
  if(NOT ARG_NOT_INSTALLED)
    install(TARGETS ${target} LIBRARY DESTINATION ${destination})
  endif()
endfunction()
