// POSIX: connected stream sockets to the simulated module on this machine (a
// Unix-domain socket, or a loopback TCP port), and the waits on them.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "posix_io/unique_fd.h"

namespace ftd2xx {

using FileDescriptor = posix_io::UniqueFd;

// Connects to the stream socket listening at path, waiting at most timeout
// while its backlog is full. The socket is non-blocking: every later wait is
// a poll with its own deadline. An invalid descriptor when nothing accepts,
// or when the listener runs as another user than this one and root; every
// failure is said as a ZYN_DEBUG diagnostic with the system's own text.
FileDescriptor connectUnixSocket(const std::string& path, std::chrono::milliseconds timeout);

// Connects to port on 127.0.0.1, waiting at most timeout; non-blocking as
// above, and every failure said the same way.
FileDescriptor connectLoopbackTcp(std::uint16_t port, std::chrono::milliseconds timeout);

// Waits until fd is ready for events or the time runs out; false on timeout.
// Errors and hang-ups count as ready, so the following call reports them.
bool waitFor(int fd, short events, std::chrono::milliseconds timeout);

}  // namespace ftd2xx
