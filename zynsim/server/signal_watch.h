// Turns the requests to stop into sockets for zynsim's loop to watch, for as
// long as it lives: SIGINT and SIGTERM (POSIX; SIGPIPE is ignored meanwhile),
// Ctrl-C, Ctrl-Break and the closing of the console (Windows), and, when
// asked, the end of standard input, so that a program that starts zynsim
// with a pipe to it stops it by closing the pipe, or by ending.
#pragma once

#include <memory>
#include <vector>

#include "zynsim/server/socket_io.h"

namespace zynsim {

class SignalWatch {
public:
    // untilInputEnds: the end of standard input asks to stop too. Throws
    // std::runtime_error when the requests cannot be watched.
    explicit SignalWatch(bool untilInputEnds = false);
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    // What the loop watches, to receive from.
    const std::vector<SocketId>& sockets() const { return sockets_; }
    // Takes in what made one of them ready; true when it asks to stop.
    bool stopRequested(SocketId ready) const;

    struct State;  // the platform's

private:
    std::unique_ptr<State> state_;
    std::vector<SocketId> sockets_;
};

}  // namespace zynsim
