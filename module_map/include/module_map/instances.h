// Instances of a named register: instance n of a register lies at its base
// address OR (n << 17). No base address uses bits 17 to 22, so instances 0 to
// 63 are distinct registers at base + n * 0x20000; from 64 on the instance
// part reaches bit 23 and no longer adds.
#pragma once

#include <cstdint>

namespace module_map {

inline constexpr std::uint32_t kInstanceShift = 17;
inline constexpr std::uint32_t kMaxInstance = 63;
inline constexpr std::uint32_t kInstanceBits = kMaxInstance << kInstanceShift;  // bits 17 to 22

// The address of one instance, in the module's 32-bit address arithmetic:
// instance numbers beyond 32 - 17 bits are cut off as the module cuts them.
constexpr std::uint32_t instanceAddress(std::uint32_t baseAddress, std::uint32_t instance) noexcept {
    return baseAddress | (instance << kInstanceShift);
}

// The instance a composed address names, for instances 0 to 63.
constexpr std::uint32_t instanceOf(std::uint32_t address) noexcept {
    return (address & kInstanceBits) >> kInstanceShift;
}

// The base address with the instance bits taken off.
constexpr std::uint32_t baseOf(std::uint32_t address) noexcept {
    return address & ~kInstanceBits;
}

}  // namespace module_map
