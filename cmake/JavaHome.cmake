# FindJNI and FindJava look at JAVA_HOME first; without it they may miss the
# JDK that javac on the PATH belongs to. Take that one.
if(NOT DEFINED ENV{JAVA_HOME})
  find_program(ZYN_JAVAC javac)
  if(ZYN_JAVAC)
    file(REAL_PATH "${ZYN_JAVAC}" javac_path)
    cmake_path(GET javac_path PARENT_PATH java_bin)
    cmake_path(GET java_bin PARENT_PATH java_home)
    set(ENV{JAVA_HOME} "${java_home}")
  endif()
endif()
