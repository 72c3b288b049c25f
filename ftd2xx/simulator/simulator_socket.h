// The connection to the simulated module that ZYN_SIMULATOR names: a
// Unix-domain socket path (not on Windows), or "tcp:127.0.0.1:PORT:SECRET".
#pragma once

#include <chrono>
#include <string>
#include <type_traits>
#include <variant>

#include "ftd2xx/diagnostics.h"
#include "sim_link/simulator_address.h"

#if defined(_WIN32)
#include "ftd2xx/simulator/loopback_socket_win32.h"
#else
#include "ftd2xx/simulator/unix_socket.h"
#endif

namespace ftd2xx {

#if defined(_WIN32)
using SimulatorSocket = LoopbackSocket;
#else
using SimulatorSocket = FileDescriptor;
#endif

// An invalid socket when nothing accepts; the reason is a ZYN_DEBUG
// diagnostic.
inline SimulatorSocket connectSimulator(const sim_link::SimulatorAddress& address,
                                        std::chrono::milliseconds timeout) {
    return std::visit(
        [timeout](const auto& at) -> SimulatorSocket {
            using At = std::decay_t<decltype(at)>;
            if constexpr (std::is_same_v<At, sim_link::LoopbackAddress>) {
#if defined(_WIN32)
                return connectLoopback(at.port, timeout);
#else
                return connectLoopbackTcp(at.port, timeout);
#endif
            } else {
#if defined(_WIN32)
                diagnostic("cannot reach the simulator at " + at.path +
                           ": Windows reaches it only over TCP: give ZYN_SIMULATOR=tcp:127.0.0.1:PORT:SECRET "
                           "as zynsim --listen prints it");
                return SimulatorSocket{};
#else
                return connectUnixSocket(at.path, timeout);
#endif
            }
        },
        address);
}

}  // namespace ftd2xx
