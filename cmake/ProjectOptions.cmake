# Warnings and sanitizers for every target of the project.
add_compile_options(
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  -Wnull-dereference -Wimplicit-fallthrough -Werror=return-type
  $<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast>
  $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor>
  $<$<COMPILE_LANGUAGE:CXX>:-Woverloaded-virtual>)

if(ZYN_SANITIZE OR ZYN_FUZZ)
  set(ZYN_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${ZYN_SANITIZER_FLAGS})
  add_link_options(${ZYN_SANITIZER_FLAGS})
endif()

if(ZYN_THREAD_SANITIZE)
  if(ZYN_SANITIZE OR ZYN_FUZZ)
    message(FATAL_ERROR "ThreadSanitizer does not combine with AddressSanitizer: use a build of its own")
  endif()
  set(ZYN_SANITIZER_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
  add_compile_options(${ZYN_SANITIZER_FLAGS})
  add_link_options(${ZYN_SANITIZER_FLAGS})
endif()
