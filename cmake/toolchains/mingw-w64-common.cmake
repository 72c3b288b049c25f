# Shared part of the two mingw-w64 toolchains: the including file sets
# ZYN_MINGW_TRIPLE first. The posix thread model gives std::thread and
# std::mutex; the libraries link it in statically (see WindowsBinaries.cmake).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_VERSION 6.1)

set(CMAKE_C_COMPILER ${ZYN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZYN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZYN_MINGW_TRIPLE}-windres)
set(CMAKE_DLLTOOL ${ZYN_MINGW_TRIPLE}-dlltool)
set(CMAKE_OBJDUMP ${ZYN_MINGW_TRIPLE}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${ZYN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
