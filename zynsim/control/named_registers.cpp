#include "zynsim/control/named_registers.h"

#include "module_map/instances.h"
#include "module_map/registers.h"

namespace zynsim {

namespace {

NamedRegister named(const module_map::Field& row, std::int32_t instance) {
    const std::uint32_t address = module_map::instanceAddress(row.address, static_cast<std::uint32_t>(instance));
    return NamedRegister{row.name, instance, address, row.width};
}

}  // namespace

std::optional<NamedRegister> registerAt(std::uint32_t address) {
    // No base address uses the instance bits, so they split off cleanly.
    const std::uint32_t base = module_map::baseOf(address);
    const auto instance = static_cast<std::int32_t>(module_map::instanceOf(address));
    for (const module_map::Field& row : module_map::kRegisters) {
        if (row.address == base) {
            return named(row, instance);
        }
    }
    return std::nullopt;
}

std::vector<NamedRegister> registersOf(std::int32_t instance, std::string_view prefix) {
    std::vector<NamedRegister> found;
    for (const module_map::Field& row : module_map::kRegisters) {
        if (row.name.starts_with(prefix)) {
            found.push_back(named(row, instance));
        }
    }
    return found;
}

}  // namespace zynsim
