// The latency timer on a D2XX library that offers FT_SetLatencyTimer by name
// and on one that does not. The same tests are built twice:
// D2XX_OFFERS_LATENCY_TIMER says which library this program sees.
#include <vector>

#include <gmock/gmock.h>

#include "tests/zynlink/driver_fixture.h"

#ifndef D2XX_OFFERS_LATENCY_TIMER
#error "D2XX_OFFERS_LATENCY_TIMER must say whether the D2XX library offers FT_SetLatencyTimer"
#endif

namespace zynlink_test {
namespace {

using d2xx_double::Function;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

constexpr bool kOffered = D2XX_OFFERS_LATENCY_TIMER != 0;

std::vector<Function> functionsCalled() {
    std::vector<Function> functions;
    for (const auto& call : d2xx_double::calls()) {
        functions.push_back(call.function);
    }
    return functions;
}

// The connect of a library without the function, and with it: the timer
// right after the open, before anything else reaches the device.
std::vector<Function> expectedConnect() {
    if (kOffered) {
        return {Function::listDevices, Function::open, Function::setLatencyTimer, Function::setTimeouts,
                Function::purge};
    }
    return {Function::listDevices, Function::open, Function::setTimeouts, Function::purge};
}

// Named for the library, so that the two programs' tests have names of their own.
#if D2XX_OFFERS_LATENCY_TIMER
#define LATENCY_TIMER_TEST LatencyTimerOfferedTest
#else
#define LATENCY_TIMER_TEST LatencyTimerAbsentTest
#endif
using LATENCY_TIMER_TEST = DriverTest;

TEST_F(LATENCY_TIMER_TEST, ConnectSetsTwoMillisecondsRightAfterTheOpenWhenOffered) {
    ASSERT_EQ(zynConnect(), ZYN_OK);

    EXPECT_THAT(functionsCalled(), ElementsAreArray(expectedConnect()));
    const std::vector<d2xx_double::Call> timerCalls = d2xx_double::callsOf(Function::setLatencyTimer);
    if (kOffered) {
        ASSERT_EQ(timerCalls.size(), 1u);
        EXPECT_THAT(timerCalls[0].arguments, ElementsAre(2u));
    }
    EXPECT_EQ(zynlink::linkState.lastUsbStatus, FT_OK);
}

// Each connect of a session sets it again: a reconnect may meet a replugged chip.
TEST_F(LATENCY_TIMER_TEST, EveryConnectSetsItAgain) {
    ASSERT_EQ(zynConnect(), ZYN_OK);
    ASSERT_EQ(zynConnect(), ZYN_OK);

    EXPECT_EQ(d2xx_double::callsOf(Function::setLatencyTimer).size(), kOffered ? 2u : 0u);
}

// A chip that refuses the setting still works, only slower: the connect
// succeeds, the refusal's status is not the link's, and the link carries data.
#if D2XX_OFFERS_LATENCY_TIMER
TEST_F(LATENCY_TIMER_TEST, RefusedTimerChangesNoResult) {
    d2xx_double::failCall(Function::setLatencyTimer, FT_IO_ERROR);

    ASSERT_EQ(zynConnect(), ZYN_OK);
    EXPECT_THAT(functionsCalled(), ElementsAreArray(expectedConnect()));
    EXPECT_EQ(zynlink::linkState.lastUsbStatus, FT_OK);
    std::uint32_t detail = 0;
    EXPECT_EQ(zynWriteModeDataAlt(0x800240, 4, 1, &detail), ZYN_OK);
}
#endif

}  // namespace
}  // namespace zynlink_test
