#include "ftd2xx/simulator/loopback_socket_win32.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <climits>
#include <string>
#include <utility>

#include "ftd2xx/diagnostics.h"

namespace ftd2xx {
namespace {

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

// The system's own text for a Winsock error, with its number.
std::string winsockText(int error) {
    char text[256] = {};
    const DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                          static_cast<DWORD>(error), 0, text, sizeof(text), nullptr);
    std::string said(text, length);
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r' || said.back() == ' ' || said.back() == '.')) {
        said.pop_back();
    }
    return (said.empty() ? std::string{"Winsock error"} : said) + " (" + std::to_string(error) + ")";
}

LoopbackSocket failed(std::uint16_t port, const std::string& why) {
    diagnostic("cannot reach the simulator at 127.0.0.1:" + std::to_string(port) + ": " + why);
    return LoopbackSocket{};
}

// Waits for a non-blocking connect to finish; 0 when it did, else the error
// (WSAETIMEDOUT when the time ran out). select, not WSAPoll: Windows' WSAPoll
// does not report a refused connection.
int connectionError(SOCKET socket, std::chrono::milliseconds timeout) {
    fd_set writable;
    fd_set failedSet;
    FD_ZERO(&writable);
    FD_ZERO(&failedSet);
    FD_SET(socket, &writable);
    FD_SET(socket, &failedSet);
    const auto wholeSeconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
    timeval wait{};
    wait.tv_sec = static_cast<long>(wholeSeconds.count());
    wait.tv_usec = static_cast<long>(std::chrono::microseconds{timeout - wholeSeconds}.count());
    const int ready = ::select(0, nullptr, &writable, &failedSet, &wait);
    if (ready < 0) {
        return ::WSAGetLastError();
    }
    if (ready == 0) {
        return WSAETIMEDOUT;
    }
    int error = 0;
    int length = sizeof(error);
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0) {
        return ::WSAGetLastError();
    }
    return error;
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
    if (!winsockStarted()) {
        return failed(port, "Winsock did not start");
    }
    LoopbackSocket socket{::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)};
    if (!socket.valid()) {
        return failed(port, winsockText(::WSAGetLastError()));
    }
    u_long nonBlocking = 1;
    if (::ioctlsocket(socket.get(), static_cast<long>(FIONBIO), &nonBlocking) != 0) {
        return failed(port, winsockText(::WSAGetLastError()));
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
        return failed(port, winsockText(started));
    }
    const int error = connectionError(socket.get(), timeout);
    if (error != 0) {
        return failed(port, winsockText(error));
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
