// The CAN bit clocking of the module for a requested bit rate: clamping, the
// rate bands, rounding to the band's step, and the register values derived
// from the result. Pure computation; clocking_exports.cpp writes it.
#pragma once

#include <array>
#include <cstdint>

#include "module_map/fields.h"

namespace zynlink {

inline constexpr std::uint32_t kMinimumBitRate = 1000;
inline constexpr std::uint32_t kMaximumBitRate = 1000000;

// Outside the two fixed rates: actualBitRate * quantaPerBit * prescaler =
// multiplier * 40000.
struct BusClocking {
    // The rate in steps of its band, rounded to the nearest (401 to 1002); 500 at a fixed rate.
    std::uint32_t multiplier = 0;
    std::uint32_t actualBitRate = 0;   // bit/s: multiplier * step, or the fixed rate itself
    std::uint32_t quantaPerBit = 0;    // time quanta in one bit: 20, 40, 80 or 200 by band
    std::uint32_t prescaler = 0;       // divider of the module clock: 2, 4, 8, 20, 40 or 100 by band
    std::uint32_t ratioCode = 0;       // 10, or 15 for the fixed rates 83333 and 33333 bit/s
    std::uint32_t rangeCode = 0;       // 0 to 4: which multiplier threshold (232, 627, 835, 1044) was reached
    std::uint32_t multiplierWord = 0;  // the multiplier as the module takes it: odd bit at bit 11, half less 3 below
};

BusClocking computeBusClocking(std::uint32_t requestedBitRate) noexcept;

// The clocking registers are fields of the module's CAN protocol timing
// block that the register table leaves unnamed. ClockingMultiplier is 11 bits
// wide, though multiplierWord carries a bit 11 that travels in the data word.
using ClockingRegister = module_map::Field;

// Values of module_map::field::ClockingUpdate around the change.
inline constexpr std::uint32_t kBracketOpen = 1;
inline constexpr std::uint32_t kBracketClosed = 0;
inline constexpr std::uint32_t kClockingFixedValue = 23;

using ClockingWrite = module_map::FieldValue;

inline constexpr std::size_t kClockingWriteCount = 9;

// The writes that set the clocking up, in the order the module takes them.
// The requested-rate register gets the request as passed, before clamping.
std::array<ClockingWrite, kClockingWriteCount> clockingWrites(const BusClocking& clocking,
                                                              std::uint32_t requestedBitRate) noexcept;

}  // namespace zynlink
