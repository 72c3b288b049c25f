// Runs the zynsim program for a test: spawns it with its output captured,
// waits for its ready line, and stops it when the test is done.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "posix_io/unique_fd.h"
#include "tests/support/process/spawn_program.h"

namespace zynsim_test {

// How long the program may take to start or to stop; only a bound against
// hanging, never a measurement.
inline constexpr int kPatienceMs = 10000;

// What the program's standard input is.
enum class Input { inherited, pipe };

class ZynsimProcess {
public:
    explicit ZynsimProcess(const std::vector<std::string>& arguments, Input input = Input::inherited) {
        int out[2];
        int err[2];
        int in[2] = {-1, -1};
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0 ||
            (input == Input::pipe && ::pipe2(in, O_CLOEXEC) != 0)) {
            return;
        }
        stdout_.reset(out[0]);
        stderr_.reset(err[0]);
        stdin_.reset(in[1]);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        if (input == Input::pipe) {
            posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        }
        pid_ = test_support::spawnProgram(ZYNSIM_PROGRAM, arguments, actions);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(err[1]);
        if (in[0] >= 0) {
            ::close(in[0]);
        }
    }
    ZynsimProcess(const ZynsimProcess&) = delete;
    ZynsimProcess& operator=(const ZynsimProcess&) = delete;
    ~ZynsimProcess() {
        if (pid_ > 0 && !exitStatus_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    // Reads stdout until a line starts with prefix, and hands the line to
    // found if given; false at end of output or when the program takes too
    // long.
    bool waitForLine(const std::string& prefix, std::string* found = nullptr) {
        std::string line;
        while (readLine(stdout_, line)) {
            if (line.rfind(prefix, 0) == 0) {
                if (found != nullptr) {
                    *found = line;
                }
                return true;
            }
        }
        return false;
    }
    bool waitUntilListening() { return waitForLine("zynsim: listening on "); }

    void signal(int number) const { ::kill(pid_, number); }
    // Ends the program's standard input (with Input::pipe).
    void closeInput() { stdin_.reset(); }
    pid_t pid() const { return pid_; }

    // The exit code, once the program has exited (waits for it).
    std::optional<int> exitCode() {
        if (!exitStatus_) {
            int status = 0;
            for (int waited = 0; waited < kPatienceMs; waited += kPollMs) {
                if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                    exitStatus_ = status;
                    break;
                }
                ::usleep(kPollMs * 1000);
            }
        }
        if (!exitStatus_ || !WIFEXITED(*exitStatus_)) {
            return std::nullopt;
        }
        return WEXITSTATUS(*exitStatus_);
    }

    std::string allOutput() { return drain(stdout_); }
    std::string allErrors() { return drain(stderr_); }

private:
    static constexpr int kPollMs = 10;

    bool readLine(const posix_io::UniqueFd& fd, std::string& line) {
        line.clear();
        for (;;) {
            pollfd watched{fd.get(), POLLIN, 0};
            if (::poll(&watched, 1, kPatienceMs) <= 0) {
                return false;
            }
            char c = 0;
            if (::read(fd.get(), &c, 1) != 1) {
                return false;
            }
            if (c == '\n') {
                return true;
            }
            line.push_back(c);
        }
    }

    std::string drain(const posix_io::UniqueFd& fd) {
        std::string text;
        std::string line;
        while (readLine(fd, line)) {
            text += line + "\n";
        }
        return text + line;
    }

    pid_t pid_ = -1;
    posix_io::UniqueFd stdout_;
    posix_io::UniqueFd stderr_;
    posix_io::UniqueFd stdin_;
    std::optional<int> exitStatus_;
};

}  // namespace zynsim_test
