// Tells a zynsim's module socket from its control socket without connecting
// to it: a connection to the module socket would take the link over from the
// driver. Looks for a zynsim process of the same user (the sockets are
// owner-only) whose --socket is the file at the path; on Windows, where
// zynsim serves no Unix-domain socket, there is none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zynsim {

struct ModuleSocketOwner {
    std::int64_t pid = 0;
    std::string controlPath;  // empty when that zynsim serves no control socket
};

// The zynsim serving its module socket at path, if one does.
std::optional<ModuleSocketOwner> moduleSocketOwner(const std::string& path);

}  // namespace zynsim
