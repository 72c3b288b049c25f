// The three regions of the module's bit address space and what each lets a
// transfer do. The start address picks the region.
#pragma once

#include <array>
#include <cstdint>

#include "module_map/regions.h"

namespace zynlink {

enum class WindowRule {
    refused,
    wholeFieldInside,  // the field's last bit lies in the region too
    startOnly,         // the end is not tested
};

struct AddressRegion {
    std::uint32_t first;
    std::uint32_t last;
    WindowRule write;
    WindowRule read;
};

constexpr AddressRegion withRules(const module_map::Region& region, WindowRule write, WindowRule read) {
    return {region.first, region.last, write, read};
}

// How far the driver checks a transfer against the module's regions: fields
// of the two lower regions must end inside them, the upper one is open-ended.
inline constexpr std::array kAddressRegions{
    withRules(module_map::kReadOnlyRegion, WindowRule::refused, WindowRule::wholeFieldInside),
    withRules(module_map::kWriteOnlyRegion, WindowRule::wholeFieldInside, WindowRule::refused),
    withRules(module_map::kReadWriteRegion, WindowRule::startOnly, WindowRule::startOnly),
};

// The last bit of a field; a field of no bits ends where it starts.
constexpr std::uint32_t fieldEnd(std::uint32_t address, std::uint32_t bitCount) noexcept {
    return bitCount == 0 ? address : address + bitCount - 1;
}

constexpr const AddressRegion& regionOf(std::uint32_t address) noexcept {
    for (const AddressRegion& region : kAddressRegions) {
        if (address <= region.last) {
            return region;
        }
    }
    return kAddressRegions.back();
}

constexpr bool ruleAllows(WindowRule rule, const AddressRegion& region, std::uint32_t end) noexcept {
    switch (rule) {
        case WindowRule::refused:
            return false;
        case WindowRule::wholeFieldInside:
            return end >= region.first && end <= region.last;
        case WindowRule::startOnly:
            return true;
    }
    return false;
}

constexpr bool writeAllowed(std::uint32_t address, std::uint32_t bitCount) noexcept {
    const AddressRegion& region = regionOf(address);
    return ruleAllows(region.write, region, fieldEnd(address, bitCount));
}

constexpr bool readAllowed(std::uint32_t address, std::uint32_t bitCount) noexcept {
    const AddressRegion& region = regionOf(address);
    return ruleAllows(region.read, region, fieldEnd(address, bitCount));
}

}  // namespace zynlink
