#include "ftd2xx/simulator/loopback_socket_win32.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <climits>
#include <string>
#include <utility>

#include "ftd2xx/diagnostics.h"
#include "winsock_io/winsock_io.h"

namespace ftd2xx {
namespace {

LoopbackSocket failed(std::uint16_t port, const std::string& why) {
    diagnostic("cannot reach the simulator at 127.0.0.1:" + std::to_string(port) + ": " + why);
    return LoopbackSocket{};
}

// 0 when the connect finished, else its error (WSAETIMEDOUT when the time
// ran out).
int connectionError(SOCKET socket, std::chrono::milliseconds timeout) {
    const winsock_io::ConnectEnd end = winsock_io::waitForConnect(socket, timeout);
    return end.timedOut ? WSAETIMEDOUT : end.error;
}

}  // namespace

LoopbackSocket::LoopbackSocket(LoopbackSocket&& other) noexcept
    : socket_{std::exchange(other.socket_, INVALID_SOCKET)} {}

LoopbackSocket& LoopbackSocket::operator=(LoopbackSocket&& other) noexcept {
    if (this != &other) {
        reset();
        socket_ = std::exchange(other.socket_, INVALID_SOCKET);
    }
    return *this;
}

LoopbackSocket::~LoopbackSocket() {
    reset();
}

void LoopbackSocket::reset() {
    if (socket_ != INVALID_SOCKET) {
        ::closesocket(socket_);
        socket_ = INVALID_SOCKET;
    }
}

LoopbackSocket connectLoopback(std::uint16_t port, std::chrono::milliseconds timeout) {
    if (winsock_io::startWinsock() != 0) {
        return failed(port, "Winsock did not start");
    }
    LoopbackSocket socket{::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)};
    if (!socket.valid()) {
        return failed(port, winsock_io::errorText(::WSAGetLastError()));
    }
    u_long nonBlocking = 1;
    if (::ioctlsocket(socket.get(), static_cast<long>(FIONBIO), &nonBlocking) != 0) {
        return failed(port, winsock_io::errorText(::WSAGetLastError()));
    }
    // The module's requests are small and answered at once: send each
    // without waiting for more.
    const BOOL noDelay = TRUE;
    static_cast<void>(
        ::setsockopt(socket.get(), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof(noDelay)));

    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = ::htons(port);
    peer.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&peer), sizeof(peer)) == 0) {
        return socket;
    }
    const int started = ::WSAGetLastError();
    if (started != WSAEWOULDBLOCK) {
        return failed(port, winsock_io::errorText(started));
    }
    const int error = connectionError(socket.get(), timeout);
    if (error != 0) {
        return failed(port, winsock_io::errorText(error));
    }
    return socket;
}

bool waitFor(SOCKET socket, short events, std::chrono::milliseconds timeout) {
    WSAPOLLFD entry{};
    entry.fd = socket;
    entry.events = events;
    const auto waitMs = std::min<std::chrono::milliseconds::rep>(timeout.count(), INT_MAX);
    return ::WSAPoll(&entry, 1, static_cast<INT>(waitMs)) > 0;
}

}  // namespace ftd2xx
