// The Unix-domain sockets zynsim serves with --socket and --control PATH,
// and its control client's connect to one. Windows programs have none here
// (Wine offers them no AF_UNIX): there every one of these is refused with the
// reason, and the module is served over loopback TCP alone.
#pragma once

#include <memory>
#include <string>

#include "zynsim/server/listener.h"

namespace zynsim {

// Why path cannot name a socket zynsim serves or reaches; empty when it can.
std::string unixSocketPathProblem(const std::string& path);

// A listening socket at path, made owner-only; throws SocketError.
std::unique_ptr<Listener> listenOnUnixSocket(const std::string& path);

// A connection to the socket at path, blocking; throws SocketError.
OwnedSocket connectToUnixSocket(const std::string& path);

}  // namespace zynsim
