# nlohmann-json and CLI11, the header-only libraries of zynsim, zynctl and
# their shared pieces, as the targets nlohmann_json::nlohmann_json and
# CLI11::CLI11. A Windows build takes Debian's through a folder that holds
# them alone, since the machine's include folder holds its own C library's
# headers as well.
if(WIN32)
  set(host_headers ${CMAKE_BINARY_DIR}/host-headers)
  foreach(header IN ITEMS nlohmann/json.hpp CLI/CLI.hpp)
    string(MAKE_C_IDENTIFIER ${header} variable)
    find_path(ZYN_${variable}_DIR ${header} PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    cmake_path(GET header PARENT_PATH folder)
    file(MAKE_DIRECTORY ${host_headers})
    file(CREATE_LINK ${ZYN_${variable}_DIR}/${folder} ${host_headers}/${folder} SYMBOLIC)
  endforeach()
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
  target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${host_headers})
  add_library(CLI11::CLI11 INTERFACE IMPORTED GLOBAL)
  target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${host_headers})
else()
  find_package(nlohmann_json 3 REQUIRED GLOBAL)
  find_package(CLI11 REQUIRED GLOBAL)
endif()
