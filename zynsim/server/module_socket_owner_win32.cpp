#include "zynsim/server/module_socket_owner.h"

namespace zynsim {

std::optional<ModuleSocketOwner> moduleSocketOwner(const std::string& /*path*/) {
    return std::nullopt;
}

}  // namespace zynsim
