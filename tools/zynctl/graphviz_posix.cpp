#include "tools/zynctl/graphviz.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <vector>

namespace zynctl {
namespace {

constexpr const char* kMissingText =
    "Graphviz is not installed (its program dot was not found; Debian package graphviz)";

// One end of a pipe, closed when it goes out of scope.
class PipeEnd {
public:
    PipeEnd() = default;
    explicit PipeEnd(int fd) : fd_(fd) {}
    ~PipeEnd() { close(); }
    PipeEnd(const PipeEnd&) = delete;
    PipeEnd& operator=(const PipeEnd&) = delete;

    int fd() const { return fd_; }
    void close() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

private:
    int fd_ = -1;
};

struct DotRun {
    bool started = false;
    bool succeeded = false;
    std::string output;  // what dot wrote to its standard output
};

// Runs dot with the arguments, feeds it the graph and collects its output.
// Input and output are served together, so that neither side can block the
// other whatever the size of the graph or the picture.
DotRun runDot(const std::string& dot, std::vector<std::string> arguments) {
    DotRun run;
    int input[2];
    int output[2];
    if (::pipe2(input, O_CLOEXEC) != 0) {
        return run;
    }
    PipeEnd inputRead(input[0]);
    PipeEnd inputWrite(input[1]);
    if (::pipe2(output, O_CLOEXEC) != 0) {
        return run;
    }
    PipeEnd outputRead(output[0]);
    PipeEnd outputWrite(output[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inputRead.fd(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outputWrite.fd(), STDOUT_FILENO);
    std::string program = "dot";
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, "dot", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    inputRead.close();
    outputWrite.close();
    if (spawned != 0) {
        return run;
    }
    run.started = true;

    // dot may exit early; its closed pipe must not end this process.
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);
    std::size_t sent = 0;
    if (dot.empty()) {
        inputWrite.close();
    }
    std::array<char, 16384> buffer{};
    while (outputRead.fd() >= 0) {
        std::array<pollfd, 2> watched{pollfd{outputRead.fd(), POLLIN, 0}, pollfd{inputWrite.fd(), POLLOUT, 0}};
        const nfds_t count = inputWrite.fd() >= 0 ? 2 : 1;
        if (::poll(watched.data(), count, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if (count == 2 && watched[1].revents != 0) {
            const ssize_t n = ::write(inputWrite.fd(), dot.data() + sent, dot.size() - sent);
            if (n > 0) {
                sent += static_cast<std::size_t>(n);
            }
            if ((n < 0 && errno != EINTR && errno != EAGAIN) || sent == dot.size()) {
                inputWrite.close();
            }
        }
        if (watched[0].revents != 0) {
            const ssize_t n = ::read(outputRead.fd(), buffer.data(), buffer.size());
            if (n > 0) {
                run.output.append(buffer.data(), static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                outputRead.close();
            }
        }
    }
    inputWrite.close();
    ::sigaction(SIGPIPE, &previous, nullptr);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0 && sent == dot.size();
    return run;
}

}  // namespace

std::string renderSvg(const std::string& dot, const std::string& path) {
    const DotRun run = runDot(dot, {"-Tsvg", "-o" + path});
    if (!run.started) {
        return std::string(kMissingText) + ": no SVG written";
    }
    if (!run.succeeded) {
        return "Graphviz's dot could not write " + path;
    }
    return {};
}

SvgDrawing drawSvg(const std::string& dot) {
    DotRun run = runDot(dot, {"-Tsvg"});
    if (!run.started) {
        return {{}, kMissingText, true};
    }
    if (!run.succeeded || run.output.empty()) {
        return {{}, "Graphviz's dot could not draw the program", false};
    }
    return {std::move(run.output), {}, false};
}

}  // namespace zynctl
