# zyn_jni_headers: the JNI headers the project's Java native libraries are
# compiled against (Vantrel, and the test kit's helper). Only the headers are
# needed: the JVM loads the libraries, they never link to it. A Windows build
# takes the JDK's jni.h with a jni_md.h of its own, since the JDK on the build
# machine has only its platform's.
add_library(zyn_jni_headers INTERFACE)
if(WIN32)
  find_path(ZYN_JNI_INCLUDE_DIR jni.h PATHS $ENV{JAVA_HOME}/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  target_include_directories(zyn_jni_headers INTERFACE
    ${PROJECT_SOURCE_DIR}/vantrel/native/windows_jni ${ZYN_JNI_INCLUDE_DIR})
else()
  find_package(JNI REQUIRED COMPONENTS JVM)
  target_include_directories(zyn_jni_headers INTERFACE ${JNI_INCLUDE_DIRS})
endif()
