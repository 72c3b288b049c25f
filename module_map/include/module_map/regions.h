// The three regions of the module's bit address space. The start address of
// a transfer picks its region.
#pragma once

#include <array>
#include <cstdint>

namespace module_map {

enum class Access {
    readOnly,  // identity, revision, timer and counter read-outs
    writeOnly,
    readWrite,  // every writable named register
};

struct Region {
    std::uint32_t first;
    std::uint32_t last;
    Access access;
};

inline constexpr Region kReadOnlyRegion{0x000000, 0x3FFFFF, Access::readOnly};
inline constexpr Region kWriteOnlyRegion{0x400000, 0x7FFFFF, Access::writeOnly};
inline constexpr Region kReadWriteRegion{0x800000, 0xFFFFFFFF, Access::readWrite};

inline constexpr std::array kRegions{kReadOnlyRegion, kWriteOnlyRegion, kReadWriteRegion};

constexpr const Region& regionOf(std::uint32_t address) noexcept {
    for (const Region& region : kRegions) {
        if (address <= region.last) {
            return region;
        }
    }
    return kRegions.back();
}

// Every address in use fits in 24 bits.
inline constexpr std::uint32_t kAddressLimit = 0x1000000;

}  // namespace module_map
