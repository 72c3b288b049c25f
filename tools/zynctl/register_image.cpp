#include "tools/zynctl/register_image.h"

#include "tools/zynctl/register_catalog.h"

namespace zynctl {
namespace {

constexpr std::uint32_t kTransferBits = 32;

}  // namespace

void RegisterImage::set(std::uint32_t address, std::uint32_t width, std::uint32_t value) {
    if (width == 0 || width > kTransferBits) {
        return;
    }
    fields_[address] = Field{width, static_cast<std::uint32_t>(lowBits(value, width))};
}

std::optional<std::uint32_t> RegisterImage::field(std::uint32_t address, std::uint32_t width) const {
    const auto found = fields_.find(address);
    if (found == fields_.end()) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(lowBits(found->second.value, width));
}

std::optional<std::uint64_t> RegisterImage::named(const module_map::Field& reg, std::uint32_t instance) const {
    const RegisterField where = registerField(reg, instance);
    if (where.width <= kTransferBits) {
        return field(where.address, where.width);
    }
    const auto low = field(where.address, kTransferBits);
    const auto high = field(where.address + kTransferBits, where.width - kTransferBits);
    if (!low || !high) {
        return std::nullopt;
    }
    return (std::uint64_t{*high} << kTransferBits) | *low;
}

}  // namespace zynctl
