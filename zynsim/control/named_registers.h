// The module's named registers as the control interface shows them: which
// register instance a request's address starts, and the named registers of
// one instance with their addresses and widths.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "module_map/instances.h"

namespace zynsim {

struct NamedRegister {
    std::string_view name;
    std::int32_t instance;
    std::uint32_t address;
    std::uint32_t width;
};

// Instances 0 to 63 of every named register: above that the instance number
// no longer composes into distinct addresses.
inline constexpr auto kMaxRegisterInstance = static_cast<std::int32_t>(module_map::kMaxInstance);

// The named register instance whose field starts at address, if any.
std::optional<NamedRegister> registerAt(std::uint32_t address);

// The named registers of one instance whose name starts with prefix, in
// table order.
std::vector<NamedRegister> registersOf(std::int32_t instance, std::string_view prefix);

}  // namespace zynsim
