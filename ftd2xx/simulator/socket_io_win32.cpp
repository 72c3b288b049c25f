#include <winsock2.h>

#include <algorithm>
#include <climits>

#include "ftd2xx/simulator/socket_io.h"

namespace ftd2xx {
namespace {

// One Winsock send or recv moves at most INT_MAX bytes.
int chunkSize(std::size_t bytes) { return static_cast<int>(std::min<std::size_t>(bytes, INT_MAX)); }

SocketStep step(int result) {
    if (result > 0) {
        return SocketStep{SocketStep::Kind::moved, static_cast<std::size_t>(result)};
    }
    if (result == 0) {
        return SocketStep{SocketStep::Kind::peerClosed};
    }
    return SocketStep{::WSAGetLastError() == WSAEWOULDBLOCK ? SocketStep::Kind::wouldBlock
                                                             : SocketStep::Kind::failed};
}

}  // namespace

// The socket is non-blocking (connectLoopback), and Winsock raises no signals.
SocketStep sendSome(const SimulatorSocket& socket, std::span<const std::uint8_t> bytes) {
    return step(::send(socket.get(), reinterpret_cast<const char*>(bytes.data()), chunkSize(bytes.size()), 0));
}

SocketStep receiveSome(const SimulatorSocket& socket, std::span<std::uint8_t> into, bool peek) {
    return step(::recv(socket.get(), reinterpret_cast<char*>(into.data()), chunkSize(into.size()),
                       peek ? MSG_PEEK : 0));
}

std::optional<std::size_t> bytesWaiting(const SimulatorSocket& socket) {
    u_long waiting = 0;
    if (::ioctlsocket(socket.get(), static_cast<long>(FIONREAD), &waiting) != 0) {
        return std::nullopt;
    }
    return waiting;
}

void waitUntilReady(const SimulatorSocket& socket, Readiness readiness, std::chrono::milliseconds timeout) {
    waitFor(socket.get(), readiness == Readiness::toReceive ? POLLRDNORM : POLLWRNORM, timeout);
}

}  // namespace ftd2xx
