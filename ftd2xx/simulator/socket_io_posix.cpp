#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cerrno>

#include "ftd2xx/simulator/socket_io.h"

namespace ftd2xx {
namespace {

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

SocketStep sendSome(const SimulatorSocket& socket, std::span<const std::uint8_t> bytes) {
    return step([&] { return ::send(socket.get(), bytes.data(), bytes.size(), kSendFlags); });
}

SocketStep receiveSome(const SimulatorSocket& socket, std::span<std::uint8_t> into, bool peek) {
    const int flags = peek ? MSG_DONTWAIT | MSG_PEEK : MSG_DONTWAIT;
    return step([&] { return ::recv(socket.get(), into.data(), into.size(), flags); });
}

std::optional<std::size_t> bytesWaiting(const SimulatorSocket& socket) {
    int waiting = 0;
    if (::ioctl(socket.get(), FIONREAD, &waiting) != 0) {
        return std::nullopt;
    }
    return waiting > 0 ? static_cast<std::size_t>(waiting) : 0;
}

void waitUntilReady(const SimulatorSocket& socket, Readiness readiness, std::chrono::milliseconds timeout) {
    waitFor(socket.get(), readiness == Readiness::toReceive ? POLLIN : POLLOUT, timeout);
}

}  // namespace ftd2xx
