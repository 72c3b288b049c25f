#include "tools/zynctl/register_catalog.h"

#include <cstdio>

#include "module_map/module_map.h"

namespace zynctl {
namespace {

constexpr std::uint32_t kUpperHalfOffset = 32;
constexpr std::uint32_t kOneTransfer = 32;

}  // namespace

std::string describeAddress(std::uint32_t address) {
    const std::uint32_t base = module_map::baseOf(address);
    const std::string instance = "[" + std::to_string(module_map::instanceOf(address)) + "]";
    for (const module_map::Field& row : module_map::kRegisters) {
        if (row.address == base) {
            return std::string(row.name) + instance;
        }
        if (row.width > kOneTransfer && row.address + kUpperHalfOffset == base) {
            return std::string(row.name) + instance + "+32";
        }
    }
    for (const module_map::Field& field : module_map::field::kFields) {
        if (field.address == address) {
            return std::string(field.name);
        }
    }
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%06X", address);
    return hex;
}

}  // namespace zynctl
