// The non-blocking steps the simulated device takes on its socket, one
// implementation per platform (POSIX sockets, Winsock).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "ftd2xx/simulator/simulator_socket.h"

namespace ftd2xx {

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
