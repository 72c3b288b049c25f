# zyn_shared_library(<target> OUTPUT_NAME <name> OBJECTS <object library>
#                    EXPORTS <version script> [SONAME <soname>]
#                    [DESCRIPTION <text>] [WINDOWS_DEFINITION <.def file>]
#                    [LIBS <libraries>...])
#
# Builds one of the shipped shared libraries from the object library that the
# tests link too. Only the symbols the version script lists are exported; the
# library lands in the common library directory with the run path $ORIGIN and
# no absolute build path, and installs into lib/ of the prefix.
#
# On Windows the library is <name>.dll in the common runtime directory, with
# a version resource saying DESCRIPTION. Its exports are those marked
# dllexport in the code, or those of WINDOWS_DEFINITION; decorated __stdcall
# names are exported plain.
function(zyn_shared_library target)
  cmake_parse_arguments(ARG "" "OUTPUT_NAME;OBJECTS;EXPORTS;SONAME;DESCRIPTION;WINDOWS_DEFINITION" "LIBS" ${ARGN})
  add_library(${target} SHARED $<TARGET_OBJECTS:${ARG_OBJECTS}>)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT_NAME})
  if(WIN32)
    zyn_windows_dll(${target} "${ARG_DESCRIPTION}" "${ARG_WINDOWS_DEFINITION}")
    return()
  endif()
  set_target_properties(${target} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${ZYN_LIBRARY_DIR}
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "$ORIGIN"
    LINK_DEPENDS ${ARG_EXPORTS})
  if(ARG_SONAME)
    set_target_properties(${target} PROPERTIES NO_SONAME ON)
    target_link_options(${target} PRIVATE "LINKER:-soname,${ARG_SONAME}")
  endif()
  target_link_options(${target} PRIVATE
    "LINKER:--version-script=${ARG_EXPORTS}"
    "LINKER:--no-undefined"
    "LINKER:-z,defs")
  install(TARGETS ${target} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endfunction()
