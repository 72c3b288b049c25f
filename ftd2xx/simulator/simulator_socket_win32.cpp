// The simulator's socket on Windows: a Winsock socket, reached over a
// loopback TCP port only.
#include <winsock2.h>

#include <utility>

#include "ftd2xx/diagnostics.h"
#include "ftd2xx/simulator/loopback_socket_win32.h"
#include "ftd2xx/simulator/simulator_socket.h"
#include "winsock_io/winsock_io.h"

namespace ftd2xx {

struct SimulatorSocket::Native {
    LoopbackSocket socket;
};

void SimulatorSocket::Close::operator()(Native* native) const noexcept {
    delete native;
}

namespace {

SOCKET socketOf(const SimulatorSocket& socket) {
    return socket.native().socket.get();
}

SocketStep step(int result) {
    if (result > 0) {
        return SocketStep{SocketStep::Kind::moved, static_cast<std::size_t>(result)};
    }
    if (result == 0) {
        return SocketStep{SocketStep::Kind::peerClosed};
    }
    return SocketStep{::WSAGetLastError() == WSAEWOULDBLOCK ? SocketStep::Kind::wouldBlock : SocketStep::Kind::failed};
}

}  // namespace

SimulatorSocket connectSimulatorPort(std::uint16_t port, std::chrono::milliseconds timeout) {
    LoopbackSocket socket = connectLoopback(port, timeout);
    return socket.valid() ? SimulatorSocket{new SimulatorSocket::Native{std::move(socket)}} : SimulatorSocket{};
}

SimulatorSocket connectSimulatorPath(const std::string& path, std::chrono::milliseconds /*timeout*/) {
    diagnostic("cannot reach the simulator at " + path +
               ": Windows reaches it only over TCP: give ZYN_SIMULATOR=tcp:127.0.0.1:PORT:SECRET "
               "as zynsim --listen prints it");
    return SimulatorSocket{};
}

// The socket is non-blocking (connectLoopback), and Winsock raises no signals.
SocketStep sendSome(const SimulatorSocket& socket, std::span<const std::uint8_t> bytes) {
    return step(::send(socketOf(socket), reinterpret_cast<const char*>(bytes.data()),
                       winsock_io::transferSize(bytes.size()), 0));
}

SocketStep receiveSome(const SimulatorSocket& socket, std::span<std::uint8_t> into, bool peek) {
    return step(::recv(socketOf(socket), reinterpret_cast<char*>(into.data()), winsock_io::transferSize(into.size()),
                       peek ? MSG_PEEK : 0));
}

std::optional<std::size_t> bytesWaiting(const SimulatorSocket& socket) {
    u_long waiting = 0;
    if (::ioctlsocket(socketOf(socket), static_cast<long>(FIONREAD), &waiting) != 0) {
        return std::nullopt;
    }
    return waiting;
}

void waitUntilReady(const SimulatorSocket& socket, Readiness readiness, std::chrono::milliseconds timeout) {
    waitFor(socketOf(socket), readiness == Readiness::toReceive ? POLLRDNORM : POLLWRNORM, timeout);
}

}  // namespace ftd2xx
