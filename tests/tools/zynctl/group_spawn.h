// Starts a program in a process group of its own, with exactly the
// environment given and the caller's redirections: a browser that hangs is
// then stopped with all its children by signalling the group.
#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace zynctl_test {

// The child's pid, or -1 when it could not be started. arguments[0] is the
// program's path.
inline pid_t spawnInOwnGroup(std::vector<std::string> arguments, std::vector<std::string> environment,
                             const posix_spawn_file_actions_t& actions) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& variable : environment) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    return spawned == 0 ? pid : -1;
}

}  // namespace zynctl_test
