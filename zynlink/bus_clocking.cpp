#include "zynlink/bus_clocking.h"

#include <algorithm>

namespace zynlink {
namespace {

namespace field = module_map::field;

enum class BandTest { atLeast, exactly };

// A rate band: the rates it takes, the step its rates are rounded to (none
// for the two fixed rates), and the clocking it gives.
struct RateBand {
    BandTest test;
    std::uint32_t rate;
    std::uint32_t step;
    std::uint32_t halfStep;  // a remainder this large rounds up
    std::uint32_t quantaPerBit;
    std::uint32_t prescaler;
};

constexpr std::uint32_t kStandardRatioCode = 10;
constexpr std::uint32_t kFixedRateRatioCode = 15;
constexpr std::uint32_t kFixedRateMultiplier = 500;

// Tested in this order; the last band takes everything left (1000 to 2002).
constexpr std::array<RateBand, 11> kRateBands{{
    {BandTest::atLeast, 500750, 1000, 500, 20, 2},
    {BandTest::atLeast, 250375, 500, 250, 40, 2},
    {BandTest::atLeast, 100188, 250, 125, 80, 2},
    {BandTest::exactly, 83333, 0, 0, 80, 2},
    {BandTest::atLeast, 50075, 100, 50, 200, 2},
    {BandTest::exactly, 33333, 0, 0, 200, 2},
    {BandTest::atLeast, 25038, 50, 25, 200, 4},
    {BandTest::atLeast, 10019, 25, 13, 200, 8},
    {BandTest::atLeast, 5008, 10, 5, 200, 20},
    {BandTest::atLeast, 2003, 5, 3, 200, 40},
    {BandTest::atLeast, 0, 2, 1, 200, 100},
}};

struct RangeThreshold {
    std::uint32_t minimumMultiplier;
    std::uint32_t rangeCode;
};

// Tested in this order; below the last threshold the code is 0.
constexpr std::array<RangeThreshold, 4> kRangeThresholds{{{1044, 4}, {835, 3}, {627, 2}, {232, 1}}};
constexpr std::uint32_t kLowestRangeCode = 0;

constexpr bool takes(const RateBand& band, std::uint32_t rate) noexcept {
    return band.test == BandTest::exactly ? rate == band.rate : rate >= band.rate;
}

constexpr const RateBand& bandFor(std::uint32_t rate) noexcept {
    const auto* band = std::ranges::find_if(kRateBands, [rate](const RateBand& b) { return takes(b, rate); });
    return band != kRateBands.end() ? *band : kRateBands.back();
}

constexpr std::uint32_t rangeCodeFor(std::uint32_t multiplier) noexcept {
    for (const RangeThreshold& threshold : kRangeThresholds) {
        if (multiplier >= threshold.minimumMultiplier) {
            return threshold.rangeCode;
        }
    }
    return kLowestRangeCode;
}

// The module takes the multiplier's lowest bit at bit 11, and half of it less 3 below.
constexpr std::uint32_t multiplierWordFor(std::uint32_t multiplier) noexcept {
    constexpr std::uint32_t kOddBitPosition = 11;
    constexpr std::uint32_t kHalfOffset = 3;
    return ((multiplier & 1U) << kOddBitPosition) | ((multiplier >> 1) - kHalfOffset);
}

}  // namespace

BusClocking computeBusClocking(std::uint32_t requestedBitRate) noexcept {
    const std::uint32_t rate = std::clamp(requestedBitRate, kMinimumBitRate, kMaximumBitRate);
    const RateBand& band = bandFor(rate);

    BusClocking clocking;
    clocking.quantaPerBit = band.quantaPerBit;
    clocking.prescaler = band.prescaler;
    if (band.test == BandTest::exactly) {
        clocking.multiplier = kFixedRateMultiplier;
        clocking.actualBitRate = band.rate;
        clocking.ratioCode = kFixedRateRatioCode;
    } else {
        // The nearest multiple of the step, an exact half rounding up.
        clocking.multiplier = rate / band.step;
        clocking.actualBitRate = clocking.multiplier * band.step;
        if (rate - clocking.actualBitRate >= band.halfStep) {
            ++clocking.multiplier;
            clocking.actualBitRate += band.step;
        }
        clocking.ratioCode = kStandardRatioCode;
    }
    clocking.rangeCode = rangeCodeFor(clocking.multiplier);
    clocking.multiplierWord = multiplierWordFor(clocking.multiplier);
    return clocking;
}

std::array<ClockingWrite, kClockingWriteCount> clockingWrites(const BusClocking& clocking,
                                                              std::uint32_t requestedBitRate) noexcept {
    return {{
        {field::ClockingUpdate, kBracketOpen},
        {field::ClockingPrescaler, clocking.prescaler},
        {field::ClockingRequestedRate, requestedBitRate},
        {field::ClockingActualRate, clocking.actualBitRate},
        {field::ClockingQuanta, clocking.quantaPerBit},
        {field::ClockingMultiplier, clocking.multiplierWord},
        {field::ClockingRange, clocking.rangeCode},
        {field::ClockingFixed, kClockingFixedValue},
        {field::ClockingRatio, clocking.ratioCode},
    }};
}

}  // namespace zynlink
