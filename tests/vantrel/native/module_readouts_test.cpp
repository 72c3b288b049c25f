// The read-outs against the simulated module in process: what the module
// holds comes back, with one read line per transfer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/d2xx/d2xx_double.h"
#include "tests/support/module/module_peer.h"
#include "module_map/fields.h"
#include "tests/vantrel/native/log_capture.h"
#include "tests/vantrel/native/simulated_settle_clock.h"
#include "vantrel/native/module_controller.h"
#include "zynlink/zynlink.h"

namespace {

using testing::ElementsAre;
using testing::StartsWith;

constexpr std::uint64_t kTimerStartUs = 0x123456789AULL;  // above 32 bits

class ModuleReadoutsTest : public testing::Test {
protected:
    void SetUp() override {
        d2xx_double::reset();
        zynDisconnect();
        d2xx_double::attachPeer(&module);
        log.clear();
    }
    void TearDown() override {
        d2xx_double::attachPeer(nullptr);
        d2xx_double::reset();
    }

    static vantrel::ModuleController& controller() { return *vantrel::theController; }

    std::uint64_t now = kTimerStartUs;
    ModulePeer module{[this] { return now; }};
    native_test::LogCapture log;
};

TEST_F(ModuleReadoutsTest, HardwareInfoIsTheRegisterValue) {
    struct Case {
        int selector;
        std::uint32_t address;
        std::uint32_t width;
    };
    for (const Case& c :
         {Case{1, 0x30, 16}, Case{2, 0x10, 16}, Case{3, 0x20, 16}, Case{4, 0x48, 8}, Case{5, 0x50, 8}}) {
        SCOPED_TRACE(c.selector);
        log.clear();
        module.model().poke(c.address, c.width, (std::uint64_t{1} << c.width) - 1);
        const std::uint64_t expected = module.model().peek(c.address, c.width);
        EXPECT_EQ(controller().readHardwareInfo(c.selector), static_cast<std::int32_t>(expected));
        EXPECT_THAT(log.lines(), ElementsAre("zynConnect(),RetVal = 0",
                                             "read,Addr =" + std::to_string(c.address) + " , NB: " +
                                                 std::to_string(c.width) + ", val: " + std::to_string(expected),
                                             "zynDisconnect(),RetVal = 0"));
    }
}

TEST_F(ModuleReadoutsTest, TimerIsBothHalvesAndCounterOneWord) {
    now += std::uint64_t{1} << 40;  // the timer counts from power-on
    const std::int64_t timer = controller().readTimerCounter(14);
    const std::uint64_t expected = module.model().peek(0x470, 48);
    EXPECT_EQ(static_cast<std::uint64_t>(timer), expected);
    EXPECT_GT(expected, std::uint64_t{0xFFFFFFFF}) << "the high half must count";
    EXPECT_THAT(log.lines(), ElementsAre("zynConnect(),RetVal = 0", StartsWith("read,Addr =1136 , NB: 32, val: "),
                                         StartsWith("read,Addr =1168 , NB: 16, val: "), "zynDisconnect(),RetVal = 0"));

    // Counter 0 counts the requests the module took: the timer's two halves
    // and this read.
    EXPECT_EQ(controller().readTimerCounter(16), 3);
}

TEST_F(ModuleReadoutsTest, QuantaQuerySetsUpTheClockingOfTheRate) {
    const native_test::SimulatedSettleClock settleClock;
    struct Case {
        std::int32_t requested;
        std::int32_t actual;
        std::int32_t quanta;
    };
    for (const Case& c : {Case{500000, 500000, 40}, Case{83333, 83333, 80}, Case{20000000, 1000000, 20}}) {
        SCOPED_TRACE(c.requested);
        controller().requestedBitRate = c.requested;
        ASSERT_TRUE(controller().getNumberOfQuanta());
        EXPECT_EQ(controller().actualBitRate, c.actual);
        EXPECT_EQ(controller().quantaPerBit, c.quanta);
        namespace field = module_map::field;
        EXPECT_EQ(module.model().peek(field::ClockingQuanta.address, field::ClockingQuanta.width),
                  static_cast<std::uint64_t>(c.quanta));
        EXPECT_EQ(module.model().peek(field::ClockingActualRate.address, field::ClockingActualRate.width),
                  static_cast<std::uint64_t>(c.actual));
    }
}

// A timer whose low half could not be read is no timer value, even when the
// high half arrives.
TEST_F(ModuleReadoutsTest, TimerWithAFailedHalfIsMinusOne) {
    for (const int failedRead : {0, 1}) {
        SCOPED_TRACE(failedRead);
        d2xx_double::failCall(d2xx_double::Function::read, FT_IO_ERROR, failedRead);
        EXPECT_EQ(controller().readTimerCounter(15), -1);
        EXPECT_FALSE(d2xx_double::deviceOpen());
    }
}

}  // namespace
