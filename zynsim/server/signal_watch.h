// Turns SIGINT and SIGTERM into a readable file descriptor for poll(), and
// ignores SIGPIPE, for as long as it lives.
#pragma once

#include <signal.h>

#include "posix_io/unique_fd.h"

namespace zynsim {

using posix_io::UniqueFd;

class SignalWatch {
public:
    SignalWatch();  // throws std::runtime_error
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    int fd() const { return fd_.get(); }
    // Reads the pending signal; true when it asks the program to stop.
    bool stopRequested() const;

private:
    sigset_t previousMask_{};
    struct sigaction previousPipe_ {};
    UniqueFd fd_;
};

}  // namespace zynsim
