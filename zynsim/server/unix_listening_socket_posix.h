// POSIX: Unix-domain stream sockets, a listening socket that owns its socket
// file, and a function that connects to one.
#pragma once

#include <sys/types.h>

#include <string>

#include "posix_io/unique_fd.h"
#include "zynsim/server/listener.h"

namespace zynsim {

using posix_io::UniqueFd;

// A listening socket at a path, created owner-only (0600). It replaces only
// a stale socket of the same user, one that nobody listens on, and removes
// its file when destroyed, unless something else has taken the path since.
class ListeningSocket final : public Listener {
public:
    explicit ListeningSocket(std::string path);  // throws SocketError
    ~ListeningSocket() override;

    std::string place() const override { return path_; }
    const std::string& path() const { return path_; }
    bool listening() const override { return fd_.valid(); }
    SocketId socket() const override { return fd_.get(); }

    // Keeps the socket file while suspended, so that connecting clients are
    // refused rather than told nothing is there.
    void suspend() override { fd_.reset(); }
    void resume() override;

    OwnedSocket accept(int& error) const override { return acceptConnection(fd_.get(), error); }

private:
    void bindAndListen();
    bool fileIsOurs() const;

    std::string path_;
    OwnedSocket fd_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

// Connects to the socket at path; throws SocketError.
UniqueFd connectUnix(const std::string& path);

}  // namespace zynsim
