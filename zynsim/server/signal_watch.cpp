#include "zynsim/server/signal_watch.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace zynsim {

SignalWatch::SignalWatch() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &previousPipe_);

    sigset_t stopSignals;
    ::sigemptyset(&stopSignals);
    ::sigaddset(&stopSignals, SIGINT);
    ::sigaddset(&stopSignals, SIGTERM);
    ::sigprocmask(SIG_BLOCK, &stopSignals, &previousMask_);
    fd_.reset(::signalfd(-1, &stopSignals, SFD_CLOEXEC | SFD_NONBLOCK));
    if (!fd_) {
        const int error = errno;
        ::sigprocmask(SIG_SETMASK, &previousMask_, nullptr);
        ::sigaction(SIGPIPE, &previousPipe_, nullptr);
        throw std::runtime_error(std::string("cannot watch for signals: ") + std::strerror(error));
    }
}

SignalWatch::~SignalWatch() {
    fd_.reset();
    ::sigprocmask(SIG_SETMASK, &previousMask_, nullptr);
    ::sigaction(SIGPIPE, &previousPipe_, nullptr);
}

bool SignalWatch::stopRequested() const {
    signalfd_siginfo info{};
    const ssize_t got = ::read(fd_.get(), &info, sizeof(info));
    return got == static_cast<ssize_t>(sizeof(info)) && (info.ssi_signo == SIGINT || info.ssi_signo == SIGTERM);
}

}  // namespace zynsim
