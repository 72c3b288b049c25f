// Starts a program of the build for a test, with its arguments and the
// caller's redirections of its standard streams.
#pragma once

#include <spawn.h>
#include <sys/types.h>
#include <unistd.h>  // environ

#include <string>
#include <vector>

namespace test_support {

// The child's pid, or -1 when it could not be started.
inline pid_t spawnProgram(const std::string& program, const std::vector<std::string>& arguments,
                          const posix_spawn_file_actions_t& actions) {
    std::vector<std::string> all{program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    return pid;
}

}  // namespace test_support
