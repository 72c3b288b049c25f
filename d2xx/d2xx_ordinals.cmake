# zyn_d2xx_ordinals(<variable>)
#
# Sets variable to the table of the seven D2XX functions the driver calls,
# at the ordinals of FTDI's FTD2XX.dll, with the bytes of arguments each
# takes on x86 (its __stdcall decoration, FT_Open@8): one triple after the
# other.
function(zyn_d2xx_ordinals variable)
  set(${variable}
    #  name            ordinal  argument bytes on x86
    FT_Open            1        8
    FT_Close           2        4
    FT_Read            3        16
    FT_Write           4        16
    FT_Purge           16       8
    FT_SetTimeouts     17       12
    FT_ListDevices     28       12)
  set(${variable} ${${variable}} PARENT_SCOPE)
endfunction()

# zyn_d2xx_by_name(<variable>)
#
# Sets variable to the D2XX functions the driver looks up by name at run
# time, as every FTD2XX.dll that has them exports them, with their argument
# bytes on x86: pairs. They have no ordinal of ours; the driver never imports
# them.
function(zyn_d2xx_by_name variable)
  set(${variable}
    #  name             argument bytes on x86
    FT_SetLatencyTimer  8
    PARENT_SCOPE)
endfunction()

# zyn_d2xx_stand_in_own(<variable>)
#
# Sets variable to the calls our stand-in exports beside FTDI's, by name,
# with their argument bytes on x86: pairs. FTDI's DLLs have none of them.
function(zyn_d2xx_stand_in_own variable)
  set(${variable}
    #  name               argument bytes on x86
    ZYN_SelectSimulator   4
    PARENT_SCOPE)
endfunction()

# zyn_d2xx_module_definition(<output file> [NONAME] [BY_NAME] [STAND_IN])
#
# Writes a module-definition file of FTD2XX.dll with the seven functions at
# their ordinals. NONAME exports (or, for an import library, imports) them by
# ordinal alone. BY_NAME adds the functions of zyn_d2xx_by_name, exported by
# name (a DLL that offers them), STAND_IN those of zyn_d2xx_stand_in_own.
# On x86 the names carry their decoration; a
# DLL built from the file links with --kill-at, so that it exports the plain
# names.
function(zyn_d2xx_module_definition output)
  zyn_d2xx_ordinals(ordinals)
  cmake_parse_arguments(ARG "NONAME;BY_NAME;STAND_IN" "" "" ${ARGN})
  set(text "LIBRARY FTD2XX.dll\nEXPORTS\n")
  set(entries ${ordinals})
  while(entries)
    list(POP_FRONT entries name ordinal argumentBytes)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
      string(APPEND name "@${argumentBytes}")
    endif()
    string(APPEND text "  ${name} @${ordinal}")
    if(ARG_NONAME)
      string(APPEND text " NONAME")
    endif()
    string(APPEND text "\n")
  endwhile()
  set(entries "")
  if(ARG_BY_NAME)
    zyn_d2xx_by_name(by_name)
    list(APPEND entries ${by_name})
  endif()
  if(ARG_STAND_IN)
    zyn_d2xx_stand_in_own(own)
    list(APPEND entries ${own})
  endif()
  while(entries)
    list(POP_FRONT entries name argumentBytes)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
      string(APPEND name "@${argumentBytes}")
    endif()
    string(APPEND text "  ${name}\n")
  endwhile()
  # Rewritten only when it changes, so that a new configure relinks nothing.
  file(WRITE ${output}.new "${text}")
  file(COPY_FILE ${output}.new ${output} ONLY_IF_DIFFERENT)
  file(REMOVE ${output}.new)
endfunction()
