#include "zynsim/server/unix_listening_socket_posix.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "posix_io/unix_address.h"

namespace zynsim {

namespace {

constexpr int kBacklog = 4;
constexpr mode_t kOwnerOnlyUmask = 0177;  // sockets come out as 0600

std::string systemError(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

sockaddr_un socketAddress(const std::string& path) {
    const std::optional<sockaddr_un> address = posix_io::unixSocketAddress(path);
    if (!address) {
        throw SocketError("socket path must be 1 to " + std::to_string(posix_io::kMaxUnixSocketPath) +
                          " bytes long: '" + path + "'");
    }
    return *address;
}

UniqueFd newSocket() {
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) {
        throw SocketError(systemError("cannot create a socket", errno));
    }
    return fd;
}

// 0 when connected, else the errno of the attempt.
int tryConnect(const UniqueFd& fd, const sockaddr_un& address) {
    // The sockets API takes the generic address type.
    const auto* generic = reinterpret_cast<const sockaddr*>(&address);
    return ::connect(fd.get(), generic, sizeof(address)) == 0 ? 0 : errno;
}

// Removes a stale socket of ours at path; refuses anything else.
void clearStaleSocket(const std::string& path, const sockaddr_un& address) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        if (errno == ENOENT) {
            return;
        }
        throw SocketError(systemError("cannot inspect " + path, errno));
    }
    if (!S_ISSOCK(status.st_mode)) {
        throw SocketError(path + " exists and is not a socket; not replacing it");
    }
    if (status.st_uid != ::geteuid()) {
        throw SocketError(path + " is a socket of another user; not replacing it");
    }
    const UniqueFd probe = newSocket();
    const int error = tryConnect(probe, address);
    if (error == 0) {
        throw SocketError(path + " is in use: a server is listening on it");
    }
    if (error != ECONNREFUSED) {
        throw SocketError(systemError("cannot probe " + path, error));
    }
    if (::unlink(path.c_str()) != 0) {
        throw SocketError(systemError("cannot remove the stale socket " + path, errno));
    }
}

}  // namespace

ListeningSocket::ListeningSocket(std::string path) : path_(std::move(path)) {
    clearStaleSocket(path_, socketAddress(path_));
    bindAndListen();
}

ListeningSocket::~ListeningSocket() {
    fd_.reset();
    if (!path_.empty() && fileIsOurs()) {
        ::unlink(path_.c_str());
    }
}

void ListeningSocket::bindAndListen() {
    const sockaddr_un address = socketAddress(path_);
    UniqueFd fd = newSocket();
    // The umask is the only way to create the file without a window in
    // which others could connect.
    const mode_t previous = ::umask(kOwnerOnlyUmask);
    // The sockets API takes the generic address type.
    const int bound = ::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    const int bindError = errno;
    ::umask(previous);
    if (bound != 0) {
        throw SocketError(systemError("cannot bind " + path_, bindError));
    }
    struct stat status {};
    if (::lstat(path_.c_str(), &status) != 0) {
        throw SocketError(systemError("cannot inspect " + path_, errno));
    }
    device_ = status.st_dev;
    inode_ = status.st_ino;
    if (::listen(fd.get(), kBacklog) != 0) {
        throw SocketError(systemError("cannot listen on " + path_, errno));
    }
    fd_.reset(static_cast<SocketId>(fd.release()));
}

bool ListeningSocket::fileIsOurs() const {
    struct stat status {};
    return ::lstat(path_.c_str(), &status) == 0 && S_ISSOCK(status.st_mode) && status.st_dev == device_ &&
           status.st_ino == inode_;
}

void ListeningSocket::resume() {
    if (listening()) {
        return;
    }
    if (!fileIsOurs()) {
        throw SocketError(path_ + " was replaced by something else; not listening there again");
    }
    if (::unlink(path_.c_str()) != 0) {
        throw SocketError(systemError("cannot remove " + path_, errno));
    }
    bindAndListen();
}

UniqueFd connectUnix(const std::string& path) {
    const sockaddr_un address = socketAddress(path);
    UniqueFd fd = newSocket();
    if (const int error = tryConnect(fd, address); error != 0) {
        throw SocketError(systemError("cannot connect to " + path, error));
    }
    return fd;
}

}  // namespace zynsim
