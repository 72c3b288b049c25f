// Unix-domain stream sockets: a listening socket that owns its socket file,
// and a function that connects to one.
#pragma once

#include <sys/types.h>

#include <stdexcept>
#include <string>

#include "posix_io/unique_fd.h"

namespace zynsim {

using posix_io::UniqueFd;

class SocketError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A listening socket at a path, created owner-only (0600). It replaces only
// a stale socket of the same user, one that nobody listens on, and removes
// its file when destroyed, unless something else has taken the path since.
class ListeningSocket {
public:
    explicit ListeningSocket(std::string path);  // throws SocketError
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;
    ~ListeningSocket();

    const std::string& path() const { return path_; }
    bool listening() const { return fd_.valid(); }
    int fd() const { return fd_.get(); }

    // Stops listening but keeps the socket file, so that connecting clients
    // are refused; resume() listens again at the same path.
    void suspend() { fd_.reset(); }
    void resume();  // throws SocketError

    // The next pending connection, non-blocking; invalid if none could be
    // taken, with errno saying why (EAGAIN: none waiting; EMFILE: no
    // descriptor left for it).
    UniqueFd accept() const;

private:
    void bindAndListen();
    bool fileIsOurs() const;

    std::string path_;
    UniqueFd fd_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

// Connects to the socket at path; throws SocketError.
UniqueFd connectUnix(const std::string& path);

}  // namespace zynsim
