#include "tools/zynctl/register_catalog.h"

#include <cstdio>

#include "vantrel/registers/register_table.h"

namespace zynctl {
namespace {

constexpr std::uint32_t kInstanceMask = 0x3Fu << kInstanceShift;
constexpr std::uint32_t kUpperHalfOffset = 32;
constexpr std::int32_t kOneTransfer = 32;

}  // namespace

std::optional<RegisterField> registerField(std::string_view name, std::uint32_t instance) {
    for (const vantrel::RegisterRow& row : vantrel::kRegisterTable) {
        if (row.name == name) {
            return RegisterField{row.name, row.baseAddress | (instance << kInstanceShift),
                                 static_cast<std::uint32_t>(row.width)};
        }
    }
    return std::nullopt;
}

std::string describeAddress(std::uint32_t address) {
    const std::uint32_t base = address & ~kInstanceMask;
    const std::uint32_t instance = (address & kInstanceMask) >> kInstanceShift;
    for (const vantrel::RegisterRow& row : vantrel::kRegisterTable) {
        const std::string indexed = std::string(row.name) + "[" + std::to_string(instance) + "]";
        if (row.baseAddress == base) {
            return indexed;
        }
        if (row.width > kOneTransfer && row.baseAddress + kUpperHalfOffset == base) {
            return indexed + "+32";
        }
    }
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%06X", address);
    return hex;
}

}  // namespace zynctl
