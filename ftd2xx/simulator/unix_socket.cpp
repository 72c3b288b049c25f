#include "ftd2xx/simulator/unix_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>
#include <thread>

#include "ftd2xx/deadline.h"
#include "posix_io/unix_address.h"

namespace ftd2xx {
namespace {

// Pause before trying again to reach a listener whose backlog is full.
constexpr std::chrono::milliseconds kBusyListenerPause{5};

}  // namespace

FileDescriptor connectUnixSocket(const std::string& path, std::chrono::milliseconds timeout) {
    const std::optional<sockaddr_un> found = posix_io::unixSocketAddress(path);
    if (!found) {
        return FileDescriptor{};
    }
    const sockaddr_un& address = *found;

    FileDescriptor socket{::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)};
    if (!socket.valid()) {
        return FileDescriptor{};
    }
    const Deadline deadline{timeout};
    for (;;) {
        if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
            return socket;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno == EINPROGRESS) {
            int error = 0;
            socklen_t length = sizeof(error);
            if (waitFor(socket.get(), POLLOUT, deadline.remaining()) &&
                ::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) {
                return socket;
            }
            return FileDescriptor{};
        }
        // A non-blocking connect to a listener with a full backlog is refused
        // with EAGAIN instead of waiting.
        if (errno != EAGAIN || deadline.passed()) {
            return FileDescriptor{};
        }
        std::this_thread::sleep_for(kBusyListenerPause);
    }
}

bool waitFor(int fd, short events, std::chrono::milliseconds timeout) {
    const Deadline deadline{timeout};
    for (;;) {
        pollfd entry{fd, events, 0};
        const auto waitMs = std::min<std::chrono::milliseconds::rep>(deadline.remaining().count(), INT_MAX);
        const int ready = ::poll(&entry, 1, static_cast<int>(waitMs));
        if (ready > 0) {
            return true;
        }
        if (ready == 0 || errno != EINTR || deadline.passed()) {
            return false;
        }
    }
}

}  // namespace ftd2xx
