# Windows builds (mingw-w64): every program and DLL is linked statically
# against the GCC, C++ and thread runtimes, so that it needs nothing beyond
# the system's own DLLs and the project's.
add_link_options(-static)
# The same bytes from any checkout at any time: no link time in the PE
# headers, no path of the checkout in the files.
add_link_options(LINKER:--no-insert-timestamp)
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.)
# The headers name the oldest Windows the files run on, Vista (6.0): the
# monotonic clock's GetTickCount64 is its newest import. Older versions then
# refuse them by that version instead of failing on the import.
add_link_options(LINKER:--major-os-version,6 LINKER:--minor-os-version,0
                 LINKER:--major-subsystem-version,6 LINKER:--minor-subsystem-version,0)

set(ZYN_VERSION_RESOURCE_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/version.rc.in)

# zyn_version_resource(<target> <description> <file name> <VFT_DLL or VFT_APP>)
function(zyn_version_resource target description file_name file_type)
  set(ZYN_FILE_DESCRIPTION "${description}")
  set(ZYN_ORIGINAL_FILENAME "${file_name}")
  cmake_path(GET file_name STEM ZYN_INTERNAL_NAME)
  set(ZYN_FILE_TYPE ${file_type})
  set(resource ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${ZYN_VERSION_RESOURCE_TEMPLATE} ${resource} @ONLY)
  target_sources(${target} PRIVATE ${resource})
endfunction()

# zyn_windows_program(<target> <description>): a program that ships, with
# its version resource.
function(zyn_windows_program target description)
  zyn_version_resource(${target} "${description}" ${target}.exe VFT_APP)
endfunction()

# zyn_windows_dll(<target> <description> <module definition or "">)
function(zyn_windows_dll target description definition)
  get_target_property(name ${target} OUTPUT_NAME)
  zyn_version_resource(${target} "${description}" ${name}.dll VFT_DLL)
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    RUNTIME_OUTPUT_DIRECTORY ${ZYN_RUNTIME_DIR}
    ARCHIVE_OUTPUT_DIRECTORY ${ZYN_LIBRARY_DIR})
  target_link_options(${target} PRIVATE "LINKER:--kill-at" "LINKER:--no-undefined")
  if(definition)
    target_sources(${target} PRIVATE ${definition})
  endif()
endfunction()
