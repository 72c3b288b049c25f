#include <ostream>
#include "zynlink/bus_clocking.h"

#include <gmock/gmock.h>

namespace zynlink_test {
namespace {

struct ClockingCase {
    std::uint32_t requested;
    std::uint32_t multiplier;
    std::uint32_t actualBitRate;
    std::uint32_t quantaPerBit;
    std::uint32_t prescaler;
    std::uint32_t rangeCode;
    std::uint32_t multiplierWord;
    std::uint32_t ratioCode;
};

void PrintTo(const ClockingCase& c, std::ostream* os) {
    *os << c.requested << " bit/s";
}

class BusClockingTest : public ::testing::TestWithParam<ClockingCase> {};

TEST_P(BusClockingTest, ComputesTheBandAndItsRegisterValues) {
    const ClockingCase& c = GetParam();

    const zynlink::BusClocking clocking = zynlink::computeBusClocking(c.requested);

    EXPECT_EQ(clocking.multiplier, c.multiplier);
    EXPECT_EQ(clocking.actualBitRate, c.actualBitRate);
    EXPECT_EQ(clocking.quantaPerBit, c.quantaPerBit);
    EXPECT_EQ(clocking.prescaler, c.prescaler);
    EXPECT_EQ(clocking.rangeCode, c.rangeCode);
    EXPECT_EQ(clocking.multiplierWord, c.multiplierWord);
    EXPECT_EQ(clocking.ratioCode, c.ratioCode);
    if (c.ratioCode == 10) {
        EXPECT_EQ(std::uint64_t{clocking.actualBitRate} * clocking.quantaPerBit * clocking.prescaler,
                  std::uint64_t{clocking.multiplier} * 40000);
    }
    // The requested-rate register gets the request as passed, also when it is clamped.
    const auto writes = zynlink::clockingWrites(clocking, c.requested);
    EXPECT_EQ(writes[2].field.address, 0x800410u);
    EXPECT_EQ(writes[2].value, c.requested);
}

INSTANTIATE_TEST_SUITE_P(
    Bands, BusClockingTest,
    ::testing::Values(ClockingCase{1000000, 1000, 1000000, 20, 2, 3, 497, 10},
                      ClockingCase{20000000, 1000, 1000000, 20, 2, 3, 497, 10},  // clamped
                      ClockingCase{500750, 501, 501000, 20, 2, 1, 2295, 10},     // bit 11 set
                      ClockingCase{500749, 1001, 500500, 40, 2, 3, 2545, 10},    // second band
                      ClockingCase{250375, 501, 250500, 40, 2, 1, 2295, 10},     // exact half rounds up
                      ClockingCase{250374, 1001, 250250, 80, 2, 3, 2545, 10},
                      ClockingCase{125000, 500, 125000, 80, 2, 1, 247, 10},
                      ClockingCase{83333, 500, 83333, 80, 2, 1, 247, 15},  // fixed rate
                      ClockingCase{83334, 833, 83300, 200, 2, 2, 2461, 10},
                      ClockingCase{33333, 500, 33333, 200, 2, 1, 247, 15},    // fixed rate
                      ClockingCase{20000, 800, 20000, 200, 8, 2, 397, 10},    // 800 x 25
                      ClockingCase{10037, 401, 10025, 200, 8, 1, 2245, 10},   // 12 of 25 rounds down
                      ClockingCase{10038, 402, 10050, 200, 8, 1, 198, 10},    // 13 of 25 rounds up
                      ClockingCase{10018, 1002, 10020, 200, 20, 3, 498, 10},  // the largest multiplier
                      ClockingCase{2001, 1001, 2002, 200, 100, 3, 2545, 10},  // odd, rounds up
                      ClockingCase{999, 500, 1000, 200, 100, 1, 247, 10},     // clamped
                      ClockingCase{0, 500, 1000, 200, 100, 1, 247, 10}));     // clamped

}  // namespace
}  // namespace zynlink_test
