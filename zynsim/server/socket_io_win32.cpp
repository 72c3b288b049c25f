#include "zynsim/server/socket_io.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <chrono>
#include <vector>

#include "winsock_io/winsock_io.h"

namespace zynsim {
namespace {

SOCKET handleOf(SocketId socket) {
    return static_cast<SOCKET>(socket);
}

SocketId idOf(SOCKET socket) {
    return socket == INVALID_SOCKET ? kNoSocket : static_cast<SocketId>(socket);
}

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = ::htons(port);
    address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
    return address;
}

std::string failure(const std::string& what) {
    return what + ": " + socketErrorText(::WSAGetLastError());
}

SocketStep stepOf(int result) {
    if (result > 0) {
        return SocketStep{SocketStep::Kind::moved, static_cast<std::size_t>(result), 0};
    }
    if (result == 0) {
        return SocketStep{SocketStep::Kind::peerClosed, 0, 0};
    }
    const int error = ::WSAGetLastError();
    return SocketStep{error == WSAEWOULDBLOCK ? SocketStep::Kind::wouldBlock : SocketStep::Kind::failed, 0, error};
}

bool setNonBlocking(SOCKET socket, bool on) {
    u_long mode = on ? 1 : 0;
    return ::ioctlsocket(socket, static_cast<long>(FIONBIO), &mode) == 0;
}

void sendAtOnce(SOCKET socket) {
    const BOOL on = TRUE;
    static_cast<void>(::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof(on)));
}

}  // namespace

void closeSocket(SocketId socket) noexcept {
    ::closesocket(handleOf(socket));
}

bool startSockets(std::string& why) {
    if (const int failed = winsock_io::startWinsock(); failed != 0) {
        why = "Winsock did not start: " + socketErrorText(failed);
        return false;
    }
    return true;
}

int lastSocketError() noexcept {
    return ::WSAGetLastError();
}

std::string socketErrorText(int error) {
    return winsock_io::errorText(error);
}

bool descriptorShortage(int error) noexcept {
    return error == WSAEMFILE || error == WSAENOBUFS;
}

bool waitForSockets(std::span<Watch> watches, int timeoutMs) {
    std::vector<WSAPOLLFD> fds;
    fds.reserve(watches.size());
    for (const Watch& watch : watches) {
        WSAPOLLFD entry{};
        entry.fd = handleOf(watch.socket);
        entry.events = static_cast<SHORT>((watch.toReceive ? POLLRDNORM : 0) | (watch.toSend ? POLLWRNORM : 0));
        fds.push_back(entry);
    }
    if (::WSAPoll(fds.data(), static_cast<ULONG>(fds.size()), timeoutMs) == SOCKET_ERROR) {
        throw std::runtime_error(failure("WSAPoll failed"));
    }
    for (std::size_t n = 0; n < watches.size(); ++n) {
        const SHORT events = fds[n].revents;
        watches[n].ready = Readiness{(events & POLLRDNORM) != 0, (events & POLLWRNORM) != 0,
                                     (events & (POLLERR | POLLHUP | POLLNVAL)) != 0};
    }
    return true;
}

bool readableNow(SocketId socket) {
    WSAPOLLFD check{};
    check.fd = handleOf(socket);
    check.events = POLLRDNORM;
    return ::WSAPoll(&check, 1, 0) > 0 && check.revents != 0;
}

SocketStep receiveSome(SocketId socket, std::span<std::uint8_t> into) {
    return stepOf(
        ::recv(handleOf(socket), reinterpret_cast<char*>(into.data()), winsock_io::transferSize(into.size()), 0));
}

// Winsock raises no signals.
SocketStep sendSome(SocketId socket, std::span<const std::uint8_t> bytes) {
    return stepOf(::send(handleOf(socket), reinterpret_cast<const char*>(bytes.data()),
                         winsock_io::transferSize(bytes.size()), 0));
}

OwnedSocket acceptConnection(SocketId listener, int& error) {
    OwnedSocket accepted{idOf(::accept(handleOf(listener), nullptr, nullptr))};
    if (!accepted) {
        const int failed = ::WSAGetLastError();
        error = failed == WSAEWOULDBLOCK ? 0 : failed;
        return accepted;
    }
    if (!setNonBlocking(handleOf(accepted.get()), true)) {
        error = ::WSAGetLastError();
        return OwnedSocket{};
    }
    sendAtOnce(handleOf(accepted.get()));
    error = 0;
    return accepted;
}

OwnedSocket listenOnLoopback(std::uint16_t& port, int backlog) {
    std::string why;
    if (!startSockets(why)) {
        throw SocketError(why);
    }
    OwnedSocket listener{idOf(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP))};
    if (!listener) {
        throw SocketError(failure("cannot create a TCP socket"));
    }
    // No other program may bind the port beside this one (Windows lets a
    // second socket share a port that is merely reusable).
    const BOOL on = TRUE;
    static_cast<void>(::setsockopt(handleOf(listener.get()), SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
                                   reinterpret_cast<const char*>(&on), sizeof(on)));
    sockaddr_in address = loopback(port);
    if (::bind(handleOf(listener.get()), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        throw SocketError(failure("cannot bind 127.0.0.1:" + std::to_string(port)));
    }
    if (::listen(handleOf(listener.get()), backlog) != 0) {
        throw SocketError(failure("cannot listen on 127.0.0.1:" + std::to_string(port)));
    }
    int length = sizeof(address);
    if (::getsockname(handleOf(listener.get()), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw SocketError(failure("cannot read the bound port"));
    }
    if (!setNonBlocking(handleOf(listener.get()), true)) {
        throw SocketError(failure("cannot make the listening socket non-blocking"));
    }
    port = ::ntohs(address.sin_port);
    return listener;
}

OwnedSocket connectToLoopback(std::uint16_t port, int timeoutMs, std::string& why) {
    if (!startSockets(why)) {
        return OwnedSocket{};
    }
    OwnedSocket socket{idOf(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP))};
    const std::string place = "127.0.0.1:" + std::to_string(port);
    if (!socket || !setNonBlocking(handleOf(socket.get()), true)) {
        why = failure("cannot create a TCP socket");
        return OwnedSocket{};
    }
    const sockaddr_in address = loopback(port);
    if (::connect(handleOf(socket.get()), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        if (::WSAGetLastError() != WSAEWOULDBLOCK) {
            why = failure("cannot connect to " + place);
            return OwnedSocket{};
        }
        const winsock_io::ConnectEnd end =
            winsock_io::waitForConnect(handleOf(socket.get()), std::chrono::milliseconds{timeoutMs});
        if (end.timedOut) {
            why = "cannot connect to " + place + ": no answer within " + std::to_string(timeoutMs) + " ms";
            return OwnedSocket{};
        }
        if (end.error != 0) {
            why = "cannot connect to " + place + ": " + socketErrorText(end.error);
            return OwnedSocket{};
        }
    }
    sendAtOnce(handleOf(socket.get()));
    static_cast<void>(setNonBlocking(handleOf(socket.get()), false));
    return socket;
}

}  // namespace zynsim
