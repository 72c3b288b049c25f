#include "vantrel/registers/register_map.h"

#include <cstddef>

#include "module_map/registers.h"

namespace vantrel {
namespace {

constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
constexpr std::int32_t kNotFound = -1;
constexpr std::int32_t kAddressBits = 32;

static_assert(module_map::kRegisters.size() <= static_cast<std::size_t>(RegisterMap::kCapacity));

std::string_view stripWhiteSpace(std::string_view name) {
    const std::size_t first = name.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = name.find_last_not_of(kWhiteSpace);
    return name.substr(first, last - first + 1);
}

// instance << shift, done in unsigned arithmetic so that negative and large
// instance numbers wrap the way the module's 32-bit addresses do.
std::uint32_t instanceBits(std::int32_t instance, std::int32_t shift) {
    if (shift < 0 || shift >= kAddressBits) {
        return 0;
    }
    return static_cast<std::uint32_t>(instance) << static_cast<std::uint32_t>(shift);
}

}  // namespace

RegisterMap::RegisterMap() {
    for (const module_map::Field& row : module_map::kRegisters) {
        const auto index = static_cast<std::size_t>(rowCount);
        names[index] = row.name;
        baseAddresses[index] = static_cast<std::int32_t>(row.address);
        widths[index] = static_cast<std::int32_t>(row.width);
        ++rowCount;
    }
}

RegisterMap::~RegisterMap() = default;

std::int32_t RegisterMap::lookup(std::string_view name, std::int32_t instance, std::int32_t& width) const {
    width = 0;
    const std::string_view wanted = stripWhiteSpace(name);
    const std::uint32_t instancePart = instanceBits(instance, instanceShift);
    const std::int32_t filled = rowCount < 0 ? 0 : (rowCount > kCapacity ? kCapacity : rowCount);
    for (std::size_t row = 0; row < static_cast<std::size_t>(filled); ++row) {
        if (names[row] == wanted) {
            width = widths[row];
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(baseAddresses[row]) | instancePart);
        }
    }
    return kNotFound;
}

}  // namespace vantrel
