// The connection to the simulated module that ZYN_SIMULATOR names: a
// Unix-domain socket path, or on Windows "tcp:127.0.0.1:PORT".
#pragma once

#include <chrono>
#include <string>

#if defined(_WIN32)
#include "ftd2xx/simulator/loopback_socket_win32.h"
#else
#include "ftd2xx/simulator/unix_socket.h"
#endif

namespace ftd2xx {

#if defined(_WIN32)
using SimulatorSocket = LoopbackSocket;

inline SimulatorSocket connectSimulator(const std::string& address, std::chrono::milliseconds timeout) {
    return connectLoopback(address, timeout);
}
#else
using SimulatorSocket = FileDescriptor;

inline SimulatorSocket connectSimulator(const std::string& address, std::chrono::milliseconds timeout) {
    return connectUnixSocket(address, timeout);
}
#endif

}  // namespace ftd2xx
