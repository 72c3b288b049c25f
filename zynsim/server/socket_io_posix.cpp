#include "zynsim/server/socket_io.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

namespace zynsim {
namespace {

// A descriptor as the system calls take it; every SocketId of this platform
// came from one.
int fdOf(SocketId socket) {
    return static_cast<int>(socket);
}

SocketId idOf(int fd) {
    return fd < 0 ? kNoSocket : static_cast<SocketId>(fd);
}

bool wouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

std::string failure(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

SocketStep stepOf(ssize_t result) {
    if (result > 0) {
        return SocketStep{SocketStep::Kind::moved, static_cast<std::size_t>(result), 0};
    }
    if (result == 0) {
        return SocketStep{SocketStep::Kind::peerClosed, 0, 0};
    }
    const int error = errno;
    return SocketStep{wouldBlock(error) ? SocketStep::Kind::wouldBlock : SocketStep::Kind::failed, 0, error};
}

}  // namespace

void closeSocket(SocketId socket) noexcept {
    ::close(fdOf(socket));
}

bool startSockets(std::string& /*why*/) {
    return true;
}

int lastSocketError() noexcept {
    return errno;
}

std::string socketErrorText(int error) {
    return std::strerror(error);
}

bool descriptorShortage(int error) noexcept {
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

bool waitForSockets(std::span<Watch> watches, int timeoutMs) {
    std::vector<pollfd> fds;
    fds.reserve(watches.size());
    for (const Watch& watch : watches) {
        fds.push_back(pollfd{fdOf(watch.socket),
                             static_cast<short>((watch.toReceive ? POLLIN : 0) | (watch.toSend ? POLLOUT : 0)), 0});
    }
    if (::poll(fds.data(), fds.size(), timeoutMs) < 0) {
        if (errno == EINTR) {
            return false;
        }
        throw std::runtime_error(failure("poll failed"));
    }
    for (std::size_t n = 0; n < watches.size(); ++n) {
        const short events = fds[n].revents;
        watches[n].ready =
            Readiness{(events & POLLIN) != 0, (events & POLLOUT) != 0, (events & (POLLERR | POLLHUP | POLLNVAL)) != 0};
    }
    return true;
}

bool readableNow(SocketId socket) {
    pollfd check{fdOf(socket), POLLIN, 0};
    return ::poll(&check, 1, 0) > 0 && check.revents != 0;
}

SocketStep receiveSome(SocketId socket, std::span<std::uint8_t> into) {
    for (;;) {
        const ssize_t got = ::recv(fdOf(socket), into.data(), into.size(), 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        return stepOf(got);
    }
}

SocketStep sendSome(SocketId socket, std::span<const std::uint8_t> bytes) {
    for (;;) {
        const ssize_t put = ::send(fdOf(socket), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        return stepOf(put);
    }
}

OwnedSocket acceptConnection(SocketId listener, int& error) {
    OwnedSocket accepted{idOf(::accept4(fdOf(listener), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC))};
    if (!accepted) {
        error = wouldBlock(errno) ? 0 : errno;
        return accepted;
    }
    // Each reply goes out as soon as it is queued, as over a Unix socket; on
    // a Unix socket the option is refused, which changes nothing.
    const int on = 1;
    static_cast<void>(::setsockopt(fdOf(accepted.get()), IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on)));
    error = 0;
    return accepted;
}

OwnedSocket listenOnLoopback(std::uint16_t& port, int backlog) {
    OwnedSocket listener{idOf(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0))};
    if (!listener) {
        throw SocketError(failure("cannot create a TCP socket"));
    }
    // The port may be taken again at once after a suspend or a restart.
    const int on = 1;
    static_cast<void>(::setsockopt(fdOf(listener.get()), SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on)));
    sockaddr_in address = loopback(port);
    // The sockets API takes the generic address type.
    if (::bind(fdOf(listener.get()), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        throw SocketError(failure("cannot bind 127.0.0.1:" + std::to_string(port)));
    }
    if (::listen(fdOf(listener.get()), backlog) != 0) {
        throw SocketError(failure("cannot listen on 127.0.0.1:" + std::to_string(port)));
    }
    socklen_t length = sizeof(address);
    if (::getsockname(fdOf(listener.get()), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw SocketError(failure("cannot read the bound port"));
    }
    port = ntohs(address.sin_port);
    return listener;
}

OwnedSocket connectToLoopback(std::uint16_t port, int timeoutMs, std::string& why) {
    OwnedSocket socket{idOf(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0))};
    if (!socket) {
        why = failure("cannot create a TCP socket");
        return OwnedSocket{};
    }
    const sockaddr_in address = loopback(port);
    const std::string place = "127.0.0.1:" + std::to_string(port);
    if (::connect(fdOf(socket.get()), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        if (errno != EINPROGRESS) {
            why = failure("cannot connect to " + place);
            return OwnedSocket{};
        }
        pollfd pending{fdOf(socket.get()), POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof(error);
        if (::poll(&pending, 1, timeoutMs) <= 0) {
            why = "cannot connect to " + place + ": no answer within " + std::to_string(timeoutMs) + " ms";
            return OwnedSocket{};
        }
        if (::getsockopt(fdOf(socket.get()), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
            why = "cannot connect to " + place + ": " + std::strerror(error != 0 ? error : errno);
            return OwnedSocket{};
        }
    }
    const int on = 1;
    static_cast<void>(::setsockopt(fdOf(socket.get()), IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on)));
    const int flags = ::fcntl(fdOf(socket.get()), F_GETFL);
    static_cast<void>(::fcntl(fdOf(socket.get()), F_SETFL, flags & ~O_NONBLOCK));
    return socket;
}

}  // namespace zynsim
