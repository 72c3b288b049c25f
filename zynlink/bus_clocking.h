// The CAN bit clocking of the module for a requested bit rate: clamping, the
// rate bands, rounding to the band's step, and the register values derived
// from the result. Pure computation; clocking_export.cpp writes it.
#pragma once

#include <array>
#include <cstdint>

namespace zynlink {

inline constexpr std::uint32_t minimumBitRate = 1000;
inline constexpr std::uint32_t maximumBitRate = 1000000;

struct BusClocking {
    std::uint32_t multiplier = 0;
    std::uint32_t actualBitRate = 0;
    std::uint32_t quantaPerBit = 0;
    std::uint32_t prescaler = 0;
    std::uint32_t ratioCode = 0;
    std::uint32_t rangeCode = 0;
    std::uint32_t multiplierWord = 0;
};

BusClocking computeBusClocking(std::uint32_t requestedBitRate) noexcept;

// A clocking register by module bit address and width.
struct ClockingRegister {
    std::uint32_t address;
    std::uint32_t bitCount;
};

// 1 while the clocking registers are being changed.
inline constexpr ClockingRegister clockingBracket{0x800405, 3};
inline constexpr ClockingRegister clockingPrescaler{0x800488, 8};
inline constexpr ClockingRegister clockingRequestedRate{0x800410, 24};
inline constexpr ClockingRegister clockingActualRate{0x800428, 24};
inline constexpr ClockingRegister clockingQuanta{0x800440, 8};
// 11 bits, though multiplierWord carries a bit 11 that travels in the data word.
inline constexpr ClockingRegister clockingMultiplier{0x800448, 11};
inline constexpr ClockingRegister clockingRange{0x800454, 3};
inline constexpr ClockingRegister clockingFixed{0x800458, 8};
inline constexpr ClockingRegister clockingRatio{0x800460, 7};

inline constexpr std::uint32_t bracketOpen = 1;
inline constexpr std::uint32_t bracketClosed = 0;
inline constexpr std::uint32_t clockingFixedValue = 23;

struct ClockingWrite {
    ClockingRegister target;
    std::uint32_t value;
};

inline constexpr std::size_t clockingWriteCount = 9;

// The writes that set the clocking up, in the order the module takes them.
// The requested-rate register gets the request as passed, before clamping.
std::array<ClockingWrite, clockingWriteCount> clockingWrites(const BusClocking& clocking,
                                                             std::uint32_t requestedBitRate) noexcept;

}  // namespace zynlink
