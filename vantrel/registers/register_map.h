// The named registers of the ZYN module: name and instance to module bit
// address and width.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "module_map/instances.h"

namespace vantrel {

class RegisterMap {
public:
    static constexpr std::int32_t kCapacity = 300;

    RegisterMap();
    virtual ~RegisterMap();
    RegisterMap(const RegisterMap&) = delete;
    RegisterMap& operator=(const RegisterMap&) = delete;

    // Base address OR (instance << instanceShift), with the row's width; -1
    // and width 0 when the name (stripped of surrounding white space) is not
    // in the table.
    std::int32_t lookup(std::string_view name, std::int32_t instance, std::int32_t& width) const;

    std::int32_t instanceShift = static_cast<std::int32_t>(module_map::kInstanceShift);
    std::array<std::string, kCapacity> names;
    std::array<std::int32_t, kCapacity> baseAddresses{};
    std::array<std::int32_t, kCapacity> widths{};
    std::int32_t rowCount = 0;
};

}  // namespace vantrel
