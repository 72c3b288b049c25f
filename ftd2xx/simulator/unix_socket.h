// A connected Unix-domain stream socket and the waits on it.
#pragma once

#include <chrono>
#include <string>

#include "posix_io/unique_fd.h"

namespace ftd2xx {

using FileDescriptor = posix_io::UniqueFd;

// Connects to the stream socket listening at path, waiting at most timeout
// while its backlog is full. The socket is non-blocking: every later wait is
// a poll with its own deadline. An invalid descriptor when nothing accepts.
FileDescriptor connectUnixSocket(const std::string& path, std::chrono::milliseconds timeout);

// Waits until fd is ready for events or the time runs out; false on timeout.
// Errors and hang-ups count as ready, so the following call reports them.
bool waitFor(int fd, short events, std::chrono::milliseconds timeout);

}  // namespace ftd2xx
