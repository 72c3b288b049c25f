// The three regions of the module's bit address space and what each lets a
// transfer do. The start address picks the region.
#pragma once

#include <array>
#include <cstdint>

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

inline constexpr std::array<AddressRegion, 3> addressRegions{{
    // identity, revision, timer and counter read-outs
    {0x000000, 0x3FFFFF, WindowRule::refused, WindowRule::wholeFieldInside},
    {0x400000, 0x7FFFFF, WindowRule::wholeFieldInside, WindowRule::refused},
    // every writable named register
    {0x800000, 0xFFFFFFFF, WindowRule::startOnly, WindowRule::startOnly},
}};

// The last bit of a field; a field of no bits ends where it starts.
constexpr std::uint32_t fieldEnd(std::uint32_t address, std::uint32_t bitCount) noexcept {
    return bitCount == 0 ? address : address + bitCount - 1;
}

constexpr const AddressRegion& regionOf(std::uint32_t address) noexcept {
    for (const AddressRegion& region : addressRegions) {
        if (address <= region.last) {
            return region;
        }
    }
    return addressRegions.back();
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
