#include "tools/zynctl/graphviz.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

extern char** environ;

namespace zynctl {

std::string renderSvg(const std::string& dot, const std::string& path) {
    int input[2];
    if (::pipe2(input, O_CLOEXEC) != 0) {
        return "cannot start Graphviz: no pipe";
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    std::string program = "dot";
    std::string format = "-Tsvg";
    std::string output = "-o" + path;
    std::vector<char*> argv{program.data(), format.data(), output.data(), nullptr};
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, "dot", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    if (spawned != 0) {
        ::close(input[1]);
        return "Graphviz is not installed (its program dot was not found; Debian package graphviz): "
               "no SVG written";
    }
    // dot may exit early; its closed pipe must not end this process.
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);
    std::size_t sent = 0;
    while (sent < dot.size()) {
        const ssize_t n = ::write(input[1], dot.data() + sent, dot.size() - sent);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        sent += static_cast<std::size_t>(n);
    }
    ::close(input[1]);
    ::sigaction(SIGPIPE, &previous, nullptr);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "Graphviz's dot could not write " + path;
    }
    return {};
}

}  // namespace zynctl
