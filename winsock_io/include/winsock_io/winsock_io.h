// What FTD2XX.dll and zynsim both need of Winsock, written once.
#pragma once

#include <winsock2.h>

#include <chrono>
#include <cstddef>
#include <string>

namespace winsock_io {

// Starts Winsock the first time it is asked and leaves it running, since
// sockets may be needed until the process ends; 0 once started, else the
// error WSAStartup gave.
int startWinsock() noexcept;

// The system's own text for a Winsock error, with its number:
// "No connection could be made ... (10061)".
std::string errorText(int error);

// How a non-blocking connect ended.
struct ConnectEnd {
    bool timedOut = false;  // nothing answered within the time
    int error = 0;          // else 0 when connected, or the Winsock error
};

// Waits at most timeout for a non-blocking connect on socket to finish.
ConnectEnd waitForConnect(SOCKET socket, std::chrono::milliseconds timeout);

// One send or recv moves at most INT_MAX bytes.
int transferSize(std::size_t bytes) noexcept;

}  // namespace winsock_io
