#include "ftd2xx/simulator/stream_socket_posix.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "ftd2xx/deadline.h"
#include "ftd2xx/diagnostics.h"
#include "posix_io/unix_address.h"

namespace ftd2xx {
namespace {

// Pause before trying again to reach a listener whose backlog is full.
constexpr std::chrono::milliseconds kBusyListenerPause{5};

FileDescriptor failed(const std::string& where, const std::string& why) {
    diagnostic("cannot reach the simulator at " + where + ": " + why);
    return FileDescriptor{};
}

FileDescriptor failedWithErrno(const std::string& where, int error) {
    return failed(where, std::strerror(error));
}

// Whoever listens at the path is taken for the module, and the socket may sit
// in a directory others can write to: only a simulator run by this user (or
// by root) is talked to.
bool listenerIsTrusted(int fd, const std::string& path) {
    ucred listener{};
    socklen_t length = sizeof(listener);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &listener, &length) != 0) {
        diagnostic("refusing the simulator at " + path + ": its user cannot be checked: " + std::strerror(errno));
        return false;
    }
    const uid_t self = ::geteuid();
    if (listener.uid == self || listener.uid == 0) {
        return true;
    }
    diagnostic("refusing the simulator at " + path + ": it runs as user " + std::to_string(listener.uid) +
               ", not as this user (" + std::to_string(self) + ") or root");
    return false;
}

// The steps of a non-blocking connect to address, shared by both families.
// trust decides about the connected socket (the Unix socket's listener user).
template <class Address, class Trust>
FileDescriptor connectStream(int family, const Address& address, const std::string& where,
                             std::chrono::milliseconds timeout, Trust trust) {
    FileDescriptor socket{::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)};
    if (!socket.valid()) {
        return failedWithErrno(where, errno);
    }
    const Deadline deadline{timeout};
    for (;;) {
        // The sockets API takes the generic address type.
        if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
            return trust(std::move(socket));
        }
        const int error = errno;
        if (error == EINTR) {
            continue;
        }
        if (error == EINPROGRESS) {
            if (!waitFor(socket.get(), POLLOUT, deadline.remaining())) {
                return failed(where, "the connection did not complete in time");
            }
            int pending = 0;
            socklen_t length = sizeof(pending);
            if (::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &pending, &length) != 0) {
                return failedWithErrno(where, errno);
            }
            if (pending != 0) {
                return failedWithErrno(where, pending);
            }
            return trust(std::move(socket));
        }
        // A non-blocking connect to a Unix listener with a full backlog is
        // refused with EAGAIN instead of waiting.
        if (error != EAGAIN) {
            return failedWithErrno(where, error);
        }
        if (deadline.passed()) {
            return failed(where, "its backlog stayed full");
        }
        std::this_thread::sleep_for(kBusyListenerPause);
    }
}

}  // namespace

FileDescriptor connectUnixSocket(const std::string& path, std::chrono::milliseconds timeout) {
    const std::optional<sockaddr_un> found = posix_io::unixSocketAddress(path);
    if (!found) {
        return failed(path.empty() ? std::string{"''"} : path,
                      path.empty() ? "the path is empty"
                                   : "the path is " + std::to_string(path.size()) +
                                         " bytes long, longer than a socket address holds (" +
                                         std::to_string(posix_io::kMaxUnixSocketPath) + ")");
    }
    return connectStream(AF_UNIX, *found, path, timeout, [&path](FileDescriptor socket) {
        return listenerIsTrusted(socket.get(), path) ? std::move(socket) : FileDescriptor{};
    });
}

FileDescriptor connectLoopbackTcp(std::uint16_t port, std::chrono::milliseconds timeout) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return connectStream(AF_INET, address, "127.0.0.1:" + std::to_string(port), timeout, [](FileDescriptor socket) {
        // The module's requests are small and answered at
        // once: send each without waiting for more.
        const int on = 1;
        static_cast<void>(::setsockopt(socket.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on)));
        return socket;
    });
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
