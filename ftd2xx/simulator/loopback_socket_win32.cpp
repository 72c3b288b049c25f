#include "ftd2xx/simulator/loopback_socket_win32.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <string_view>
#include <utility>


namespace ftd2xx {
namespace {

constexpr std::string_view kLoopbackPrefix = "tcp:127.0.0.1:";
constexpr WORD kWinsockVersion = MAKEWORD(2, 2);

// Winsock is started once per process, the first time a socket is needed,
// and left running: the DLL may be asked again at any time.
bool winsockStarted() {
    static const bool started = [] {
        WSADATA data{};
        return ::WSAStartup(kWinsockVersion, &data) == 0;
    }();
    return started;
}

// Waits for a non-blocking connect to finish. select, not WSAPoll: Windows'
// WSAPoll does not report a refused connection.
bool connectionCompleted(SOCKET socket, std::chrono::milliseconds timeout) {
    fd_set writable;
    fd_set failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(socket, &writable);
    FD_SET(socket, &failed);
    const auto wholeSeconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
    timeval wait{};
    wait.tv_sec = static_cast<long>(wholeSeconds.count());
    wait.tv_usec = static_cast<long>(std::chrono::microseconds{timeout - wholeSeconds}.count());
    if (::select(0, nullptr, &writable, &failed, &wait) <= 0 || FD_ISSET(socket, &failed)) {
        return false;
    }
    int error = 0;
    int length = sizeof(error);
    return ::getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) == 0 &&
           error == 0;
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

LoopbackSocket::~LoopbackSocket() { reset(); }

void LoopbackSocket::reset() {
    if (socket_ != INVALID_SOCKET) {
        ::closesocket(socket_);
        socket_ = INVALID_SOCKET;
    }
}

std::optional<unsigned short> loopbackPort(const std::string& address) {
    const std::string_view text{address};
    if (!text.starts_with(kLoopbackPrefix)) {
        return std::nullopt;
    }
    const std::string_view digits = text.substr(kLoopbackPrefix.size());
    unsigned short port = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (error != std::errc{} || end != digits.data() + digits.size() || port == 0) {
        return std::nullopt;
    }
    return port;
}

LoopbackSocket connectLoopback(const std::string& address, std::chrono::milliseconds timeout) {
    const std::optional<unsigned short> port = loopbackPort(address);
    if (!port || !winsockStarted()) {
        return LoopbackSocket{};
    }
    LoopbackSocket socket{::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)};
    u_long nonBlocking = 1;
    if (!socket.valid() || ::ioctlsocket(socket.get(), static_cast<long>(FIONBIO), &nonBlocking) != 0) {
        return LoopbackSocket{};
    }
    // The module's requests are small and answered at once: send each
    // without waiting for more.
    const BOOL noDelay = TRUE;
    static_cast<void>(::setsockopt(socket.get(), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay),
                                   sizeof(noDelay)));

    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = ::htons(*port);
    peer.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&peer), sizeof(peer)) == 0) {
        return socket;
    }
    if (::WSAGetLastError() != WSAEWOULDBLOCK) {
        return LoopbackSocket{};
    }
    return connectionCompleted(socket.get(), timeout) ? std::move(socket) : LoopbackSocket{};
}

bool waitFor(SOCKET socket, short events, std::chrono::milliseconds timeout) {
    WSAPOLLFD entry{};
    entry.fd = socket;
    entry.events = events;
    const auto waitMs = std::min<std::chrono::milliseconds::rep>(timeout.count(), INT_MAX);
    return ::WSAPoll(&entry, 1, static_cast<INT>(waitMs)) > 0;
}

}  // namespace ftd2xx
