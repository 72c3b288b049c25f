// Runs a program of the build to its end and keeps what it printed, through
// files in a private directory so that neither stream can fill a pipe.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/files/file_contents.h"
#include "tests/support/files/temp_directory.h"
#include "tests/support/process/spawn_program.h"

namespace test_support {

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments) {
    const TempDirectory directory("program-run");
    const std::string outPath = directory.file("out");
    const std::string errPath = directory.file("err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ProgramRun run;
    const pid_t pid = spawnProgram(program, arguments, actions);
    posix_spawn_file_actions_destroy(&actions);
    if (pid > 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    run.out = fileContents(outPath);
    run.err = fileContents(errPath);
    return run;
}

}  // namespace test_support
