// The connection to the simulated module that ZYN_SIMULATOR names, a
// Unix-domain socket path (not on Windows) or a loopback TCP port, and the
// non-blocking steps the simulated device takes on it.
//
// What the socket is differs by platform (a POSIX file descriptor, a Winsock
// socket). simulator_socket_posix.cpp and simulator_socket_win32.cpp each
// define it together with the steps, so that nothing else needs to know.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace ftd2xx {

// Owns one connected socket, or none; move-only.
class SimulatorSocket {
public:
    struct Native;  // the platform's socket

    SimulatorSocket() noexcept = default;
    // Takes ownership of a connected socket.
    explicit SimulatorSocket(Native* adopted) noexcept : native_{adopted} {}

    bool valid() const noexcept { return native_ != nullptr; }
    // Closes the socket; it is invalid afterwards.
    void reset() noexcept { native_.reset(); }
    // Only while valid.
    const Native& native() const noexcept { return *native_; }

private:
    struct Close {
        void operator()(Native* native) const noexcept;
    };
    std::unique_ptr<Native, Close> native_;
};

// The platform's connect for each kind of address. An invalid socket when
// nothing accepts, or when the platform cannot reach that kind; the reason
// is a ZYN_DEBUG diagnostic.
SimulatorSocket connectSimulatorPort(std::uint16_t port, std::chrono::milliseconds timeout);
SimulatorSocket connectSimulatorPath(const std::string& path, std::chrono::milliseconds timeout);

// What one send or receive did. An interrupted call is tried again inside.
struct SocketStep {
    enum class Kind { moved, peerClosed, wouldBlock, failed };
    Kind kind;
    std::size_t count{0};  // bytes moved, for Kind::moved
};

enum class Readiness { toReceive, toSend };

// Never raises SIGPIPE: a dropped connection is Kind::failed.
SocketStep sendSome(const SimulatorSocket& socket, std::span<const std::uint8_t> bytes);
// With peek the bytes stay waiting.
SocketStep receiveSome(const SimulatorSocket& socket, std::span<std::uint8_t> into, bool peek = false);
// Bytes received and not yet read; nothing when the socket cannot say.
std::optional<std::size_t> bytesWaiting(const SimulatorSocket& socket);
// Returns once the socket is ready, or has failed, or the time has run out.
void waitUntilReady(const SimulatorSocket& socket, Readiness readiness, std::chrono::milliseconds timeout);

}  // namespace ftd2xx
