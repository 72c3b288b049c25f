// A connected TCP socket to the simulated module on this machine's loopback
// interface, and the waits on it (Winsock).
#pragma once

#include <winsock2.h>

#include <chrono>
#include <cstdint>

namespace ftd2xx {

// Owns one socket; move-only.
class LoopbackSocket {
public:
    LoopbackSocket() = default;
    explicit LoopbackSocket(SOCKET socket) : socket_{socket} {}
    LoopbackSocket(LoopbackSocket&& other) noexcept;
    LoopbackSocket& operator=(LoopbackSocket&& other) noexcept;
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;
    ~LoopbackSocket();

    bool valid() const { return socket_ != INVALID_SOCKET; }
    SOCKET get() const { return socket_; }
    void reset();

private:
    SOCKET socket_{INVALID_SOCKET};
};

// Connects to port on 127.0.0.1, waiting at most timeout. The socket is
// non-blocking: every later wait is a poll with its own deadline. An invalid
// socket when nothing accepts; every failure is said as a ZYN_DEBUG
// diagnostic with the system's own text.
LoopbackSocket connectLoopback(std::uint16_t port, std::chrono::milliseconds timeout);

// Waits until the socket is ready for events or the time runs out; false on
// timeout. Errors and hang-ups count as ready, so the following call reports
// them.
bool waitFor(SOCKET socket, short events, std::chrono::milliseconds timeout);

}  // namespace ftd2xx
