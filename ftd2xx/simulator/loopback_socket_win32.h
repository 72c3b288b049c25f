// A connected TCP socket to the simulated module on this machine's loopback
// interface, and the waits on it (Winsock).
#pragma once

#include <winsock2.h>

#include <chrono>
#include <optional>
#include <string>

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

// The port of "tcp:127.0.0.1:PORT"; nothing for any other text. Only the
// loopback address is taken: the module's bytes never leave the machine.
std::optional<unsigned short> loopbackPort(const std::string& address);

// Connects to the loopback port that address names, waiting at most timeout.
// The socket is non-blocking: every later wait is a poll with its own
// deadline. An invalid socket when the address is not a loopback one or
// nothing accepts.
LoopbackSocket connectLoopback(const std::string& address, std::chrono::milliseconds timeout);

// Waits until the socket is ready for events or the time runs out; false on
// timeout. Errors and hang-ups count as ready, so the following call reports
// them.
bool waitFor(SOCKET socket, short events, std::chrono::milliseconds timeout);

}  // namespace ftd2xx
