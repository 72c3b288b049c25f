#include "zynsim/server/unix_sockets.h"

namespace zynsim {
namespace {

const std::string kNoUnixSockets =
    "zynsim on Windows has no Unix-domain sockets: serve the module with --listen 127.0.0.1:PORT and the "
    "control requests with --control tcp:127.0.0.1:PORT";

}  // namespace

std::string unixSocketPathProblem(const std::string& /*path*/) {
    return kNoUnixSockets;
}

std::unique_ptr<Listener> listenOnUnixSocket(const std::string& /*path*/) {
    throw SocketError(kNoUnixSockets);
}

OwnedSocket connectToUnixSocket(const std::string& /*path*/) {
    throw SocketError(kNoUnixSockets);
}

}  // namespace zynsim
