// The simulator's socket on POSIX systems: a file descriptor, reached over a
// Unix-domain socket or a loopback TCP port.
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cerrno>
#include <utility>

#include "ftd2xx/simulator/simulator_socket.h"
#include "ftd2xx/simulator/stream_socket_posix.h"

namespace ftd2xx {

struct SimulatorSocket::Native {
    FileDescriptor fd;
};

void SimulatorSocket::Close::operator()(Native* native) const noexcept {
    delete native;
}

namespace {

SimulatorSocket adopted(FileDescriptor fd) {
    return fd.valid() ? SimulatorSocket{new SimulatorSocket::Native{std::move(fd)}} : SimulatorSocket{};
}

int fdOf(const SimulatorSocket& socket) {
    return socket.native().fd.get();
}

constexpr int kSendFlags = MSG_NOSIGNAL | MSG_DONTWAIT;

template <class Call>
SocketStep step(Call call) {
    for (;;) {
        const ssize_t result = call();
        if (result > 0) {
            return SocketStep{SocketStep::Kind::moved, static_cast<std::size_t>(result)};
        }
        if (result == 0) {
            return SocketStep{SocketStep::Kind::peerClosed};
        }
        if (errno == EINTR) {
            continue;
        }
        const bool wouldBlock = errno == EAGAIN || errno == EWOULDBLOCK;
        return SocketStep{wouldBlock ? SocketStep::Kind::wouldBlock : SocketStep::Kind::failed};
    }
}

}  // namespace

SimulatorSocket connectSimulatorPort(std::uint16_t port, std::chrono::milliseconds timeout) {
    return adopted(connectLoopbackTcp(port, timeout));
}

SimulatorSocket connectSimulatorPath(const std::string& path, std::chrono::milliseconds timeout) {
    return adopted(connectUnixSocket(path, timeout));
}

SocketStep sendSome(const SimulatorSocket& socket, std::span<const std::uint8_t> bytes) {
    return step([&] { return ::send(fdOf(socket), bytes.data(), bytes.size(), kSendFlags); });
}

SocketStep receiveSome(const SimulatorSocket& socket, std::span<std::uint8_t> into, bool peek) {
    const int flags = peek ? MSG_DONTWAIT | MSG_PEEK : MSG_DONTWAIT;
    return step([&] { return ::recv(fdOf(socket), into.data(), into.size(), flags); });
}

std::optional<std::size_t> bytesWaiting(const SimulatorSocket& socket) {
    int waiting = 0;
    if (::ioctl(fdOf(socket), FIONREAD, &waiting) != 0) {
        return std::nullopt;
    }
    return waiting > 0 ? static_cast<std::size_t>(waiting) : 0;
}

void waitUntilReady(const SimulatorSocket& socket, Readiness readiness, std::chrono::milliseconds timeout) {
    waitFor(fdOf(socket), readiness == Readiness::toReceive ? POLLIN : POLLOUT, timeout);
}

}  // namespace ftd2xx
