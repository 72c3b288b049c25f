#include "zynsim/server/unix_sockets.h"

#include "posix_io/unix_address.h"
#include "zynsim/server/unix_listening_socket_posix.h"

namespace zynsim {

std::string unixSocketPathProblem(const std::string& path) {
    if (posix_io::unixSocketAddress(path)) {
        return {};
    }
    return "a socket path is 1 to " + std::to_string(posix_io::kMaxUnixSocketPath) + " bytes long, not " +
           std::to_string(path.size());
}

std::unique_ptr<Listener> listenOnUnixSocket(const std::string& path) {
    return std::make_unique<ListeningSocket>(path);
}

OwnedSocket connectToUnixSocket(const std::string& path) {
    return OwnedSocket{static_cast<SocketId>(connectUnix(path).release())};
}

}  // namespace zynsim
