#include "zynsim/server/signal_watch.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "posix_io/unique_fd.h"

namespace zynsim {

struct SignalWatch::State {
    sigset_t previousMask{};
    struct sigaction previousPipe {};
    posix_io::UniqueFd signals;
    bool untilInputEnds = false;
};

namespace {

constexpr std::size_t kInputChunk = 512;

SocketId idOf(int fd) {
    return static_cast<SocketId>(fd);
}

}  // namespace

SignalWatch::SignalWatch(bool untilInputEnds) : state_(std::make_unique<State>()) {
    state_->untilInputEnds = untilInputEnds;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &state_->previousPipe);

    sigset_t stopSignals;
    ::sigemptyset(&stopSignals);
    ::sigaddset(&stopSignals, SIGINT);
    ::sigaddset(&stopSignals, SIGTERM);
    ::sigprocmask(SIG_BLOCK, &stopSignals, &state_->previousMask);
    state_->signals.reset(::signalfd(-1, &stopSignals, SFD_CLOEXEC | SFD_NONBLOCK));
    if (!state_->signals) {
        const int error = errno;
        ::sigprocmask(SIG_SETMASK, &state_->previousMask, nullptr);
        ::sigaction(SIGPIPE, &state_->previousPipe, nullptr);
        throw std::runtime_error(std::string("cannot watch for signals: ") + std::strerror(error));
    }
    sockets_.push_back(idOf(state_->signals.get()));
    if (untilInputEnds) {
        sockets_.push_back(idOf(STDIN_FILENO));
    }
}

SignalWatch::~SignalWatch() {
    state_->signals.reset();
    ::sigprocmask(SIG_SETMASK, &state_->previousMask, nullptr);
    ::sigaction(SIGPIPE, &state_->previousPipe, nullptr);
}

bool SignalWatch::stopRequested(SocketId ready) const {
    if (ready == idOf(state_->signals.get())) {
        signalfd_siginfo info{};
        const ssize_t got = ::read(state_->signals.get(), &info, sizeof(info));
        return got == static_cast<ssize_t>(sizeof(info)) && (info.ssi_signo == SIGINT || info.ssi_signo == SIGTERM);
    }
    if (state_->untilInputEnds && ready == idOf(STDIN_FILENO)) {
        // What arrives on standard input means nothing; only its end counts.
        std::array<char, kInputChunk> discarded{};
        const ssize_t got = ::read(STDIN_FILENO, discarded.data(), discarded.size());
        return got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN);
    }
    return false;
}

}  // namespace zynsim
