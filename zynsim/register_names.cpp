#include "zynsim/register_names.h"

#include "vantrel/registers/register_table.h"

namespace zynsim {

namespace {

constexpr std::uint32_t kInstanceShift = 17;
constexpr std::uint32_t kInstanceMask = 0x3Fu << kInstanceShift;

NamedRegister named(const vantrel::RegisterRow& row, std::int32_t instance) {
    const std::uint32_t address = row.baseAddress | (static_cast<std::uint32_t>(instance) << kInstanceShift);
    return NamedRegister{row.name, instance, address, static_cast<std::uint32_t>(row.width)};
}

}  // namespace

std::optional<NamedRegister> registerAt(std::uint32_t address) {
    // No base address uses the instance bits, so they split off cleanly.
    const std::uint32_t base = address & ~kInstanceMask;
    const auto instance = static_cast<std::int32_t>((address & kInstanceMask) >> kInstanceShift);
    for (const vantrel::RegisterRow& row : vantrel::kRegisterTable) {
        if (row.baseAddress == base) {
            return named(row, instance);
        }
    }
    return std::nullopt;
}

std::vector<NamedRegister> registersOf(std::int32_t instance, std::string_view prefix) {
    std::vector<NamedRegister> found;
    for (const vantrel::RegisterRow& row : vantrel::kRegisterTable) {
        if (row.name.starts_with(prefix)) {
            found.push_back(named(row, instance));
        }
    }
    return found;
}

}  // namespace zynsim
