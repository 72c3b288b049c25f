#include <vector>

#include <gmock/gmock.h>

#include "tests/zynlink/driver_fixture.h"
#include "tests/zynlink/fake_module.h"

namespace zynlink_test {
namespace {

using d2xx_double::Function;

constexpr std::uint32_t untouched = 0xDEADBEEF;

class ClockingExportTest : public DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        d2xx_double::attachPeer(&module);
        connect();
    }

    FakeModule module;
    std::uint32_t actualBitRate = untouched;
    std::uint32_t quantaPerBit = untouched;
};

std::vector<Transfer> settleReads() {
    return std::vector<Transfer>(10, Transfer{2, 0x800440, 16, 0});
}

TEST_F(ClockingExportTest, WritesTheRegistersThenBracketsTheSettleReads) {
    ASSERT_EQ(zynConfigureBusClocking(0, 500750, &actualBitRate, &quantaPerBit), ZYN_OK);

    std::vector<Transfer> expected{{1, 0x800405, 3, 1},       {1, 0x800488, 8, 2},  {1, 0x800410, 24, 500750},
                                   {1, 0x800428, 24, 501000}, {1, 0x800440, 8, 20}, {1, 0x800448, 11, 2295},
                                   {1, 0x800454, 3, 1},       {1, 0x800458, 8, 23}, {1, 0x800460, 7, 10}};
    const auto reads = settleReads();
    expected.insert(expected.end(), reads.begin(), reads.end());
    expected.push_back({1, 0x800405, 3, 0});
    expected.insert(expected.end(), reads.begin(), reads.end());
    EXPECT_THAT(module.transfers(), ::testing::ElementsAreArray(expected));
    EXPECT_EQ(actualBitRate, 501000u);
    EXPECT_EQ(quantaPerBit, 20u);
    EXPECT_EQ(module.bits(0x800405, 3), 0u);
    // Bit 11 of the multiplier word travels in the data word, past the 11-bit field.
    EXPECT_EQ(module.bits(0x800448, 11), 2295u & 0x7FF);
}

TEST_F(ClockingExportTest, ClampedRequestStillReachesItsRegisterAsPassed) {
    ASSERT_EQ(zynConfigureBusClocking(0, 0x01234567, &actualBitRate, &quantaPerBit), ZYN_OK);

    EXPECT_EQ(module.transfers().at(2).value, 0x01234567u);
    EXPECT_EQ(module.transfers().at(3).value, 1000000u);
    EXPECT_EQ(actualBitRate, 1000000u);
}

TEST_F(ClockingExportTest, BypassDoesNothing) {
    EXPECT_EQ(zynConfigureBusClocking(1, 125000, &actualBitRate, &quantaPerBit), ZYN_OK);
    EXPECT_EQ(zynConfigureBusClocking(-1, 125000, nullptr, nullptr), ZYN_OK);

    EXPECT_TRUE(d2xx_double::calls().empty());
    EXPECT_EQ(actualBitRate, untouched);
    EXPECT_EQ(quantaPerBit, untouched);
}

TEST_F(ClockingExportTest, MissingOutputIsRefusedBeforeAnyTransfer) {
    EXPECT_EQ(zynConfigureBusClocking(0, 125000, nullptr, &quantaPerBit), ZYN_FAILED);
    EXPECT_EQ(zynConfigureBusClocking(0, 125000, &actualBitRate, nullptr), ZYN_FAILED);

    EXPECT_TRUE(d2xx_double::calls().empty());
    EXPECT_EQ(actualBitRate, untouched);
    EXPECT_EQ(quantaPerBit, untouched);
}

// A failed transfer stops the clocking at once: nothing after it is sent, the
// bracket stays open and the outputs keep their values.
struct FailureCase {
    const char* what;
    Function failing;
    int occurrence;
    std::size_t writesSent;  // requests of both kinds go out as writes
    std::size_t readsMade;

    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.what; }
};

class ClockingFailureTest : public ClockingExportTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(ClockingFailureTest, StopsWithTheBracketSet) {
    const FailureCase& c = GetParam();
    d2xx_double::failCall(c.failing, FT_IO_ERROR, c.occurrence);

    EXPECT_EQ(zynConfigureBusClocking(0, 125000, &actualBitRate, &quantaPerBit), ZYN_FAILED);

    EXPECT_EQ(d2xx_double::callsOf(Function::write).size(), c.writesSent);
    EXPECT_EQ(d2xx_double::callsOf(Function::read).size(), c.readsMade);
    EXPECT_EQ(module.bits(0x800405, 3), 1u);
    EXPECT_EQ(actualBitRate, untouched);
    EXPECT_EQ(quantaPerBit, untouched);
}

INSTANTIATE_TEST_SUITE_P(Transfers, ClockingFailureTest,
                         testing::Values(FailureCase{"fourth write", Function::write, 3, 4, 0},
                                         FailureCase{"fifth settle read", Function::read, 4, 9 + 5, 5}));

TEST_F(ClockingExportTest, WithoutALinkNothingIsSent) {
    ASSERT_EQ(zynDisconnect(), ZYN_OK);
    d2xx_double::clearCalls();

    EXPECT_EQ(zynConfigureBusClocking(0, 125000, &actualBitRate, &quantaPerBit), ZYN_FAILED);

    EXPECT_TRUE(d2xx_double::calls().empty());
    EXPECT_EQ(actualBitRate, untouched);
}

}  // namespace
}  // namespace zynlink_test
