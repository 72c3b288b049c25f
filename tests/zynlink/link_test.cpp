#include <array>
#include <ostream>
#include <vector>

#include <gmock/gmock.h>

#include "tests/zynlink/driver_fixture.h"
#include "zynlink/platform_family.h"

namespace zynlink_test {
namespace {

using d2xx_double::Function;
using ::testing::ElementsAre;

std::vector<Function> functionsCalled() {
    std::vector<Function> functions;
    for (const auto& call : d2xx_double::calls()) {
        functions.push_back(call.function);
    }
    return functions;
}

using LinkTest = DriverTest;

TEST_F(LinkTest, ConnectListsOpensSetsTimeoutsAndPurges) {
    ASSERT_EQ(zynConnect(), ZYN_OK);

    const auto& calls = d2xx_double::calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].function, Function::listDevices);
    EXPECT_THAT(calls[0].arguments, ElementsAre(0x80000000u));
    EXPECT_EQ(calls[1].function, Function::open);
    EXPECT_THAT(calls[1].arguments, ElementsAre(0u));
    EXPECT_EQ(calls[2].function, Function::setTimeouts);
    EXPECT_THAT(calls[2].arguments, ElementsAre(300u, 300u));
    EXPECT_EQ(calls[3].function, Function::purge);
    EXPECT_THAT(calls[3].arguments, ElementsAre(1u));
    EXPECT_TRUE(d2xx_double::deviceOpen());
    EXPECT_NE(zynlink::linkState.deviceHandle, nullptr);
    EXPECT_EQ(zynlink::linkState.deviceIndex, 0);
    EXPECT_EQ(zynlink::linkState.lastUsbStatus, FT_OK);
}

struct ConnectFailure {
    Function failing;
    std::size_t callsMade;
    bool leftOpen;
};

void PrintTo(const ConnectFailure& c, std::ostream* os) {
    constexpr std::array<const char*, 4> steps{"list", "open", "timeouts", "purge"};
    *os << steps.at(c.callsMade - 1) << " fails";
}

class ConnectFailureTest : public DriverTest, public ::testing::WithParamInterface<ConnectFailure> {};

TEST_P(ConnectFailureTest, StopsAtTheFailedStepAndKeepsItsStatus) {
    const ConnectFailure failure = GetParam();
    d2xx_double::failCall(failure.failing, FT_IO_ERROR);

    EXPECT_EQ(zynConnect(), ZYN_FAILED);

    ASSERT_EQ(d2xx_double::calls().size(), failure.callsMade);
    EXPECT_EQ(d2xx_double::calls().back().function, failure.failing);
    EXPECT_EQ(zynlink::linkState.lastUsbStatus, FT_IO_ERROR);
    EXPECT_EQ(d2xx_double::deviceOpen(), failure.leftOpen);
    EXPECT_EQ(zynlink::linkState.deviceHandle != nullptr, failure.leftOpen);
    if (failure.leftOpen) {
        EXPECT_EQ(zynDisconnect(), ZYN_OK);
        EXPECT_FALSE(d2xx_double::deviceOpen());
    }
}

INSTANTIATE_TEST_SUITE_P(EachStep, ConnectFailureTest,
                         ::testing::Values(ConnectFailure{Function::listDevices, 1, false},
                                           ConnectFailure{Function::open, 2, false},
                                           ConnectFailure{Function::setTimeouts, 3, true},
                                           ConnectFailure{Function::purge, 4, true}));

TEST_F(LinkTest, ConnectWithNoDeviceOpensNothing) {
    d2xx_double::setDeviceCount(0);

    EXPECT_EQ(zynConnect(), ZYN_FAILED);

    EXPECT_THAT(functionsCalled(), ElementsAre(Function::listDevices));
    EXPECT_EQ(zynlink::linkState.lastUsbStatus, FT_OK);
    EXPECT_FALSE(d2xx_double::deviceOpen());
}

TEST_F(LinkTest, SecondDisconnectFailsWithoutAnyD2xxCall) {
    connect();
    EXPECT_EQ(zynDisconnect(), ZYN_OK);
    EXPECT_FALSE(d2xx_double::deviceOpen());
    zynlink::linkState.lastUsbStatus = FT_OTHER_ERROR;  // must survive the second call
    d2xx_double::clearCalls();

    EXPECT_EQ(zynDisconnect(), ZYN_FAILED);

    EXPECT_TRUE(d2xx_double::calls().empty());
    EXPECT_EQ(zynlink::linkState.lastUsbStatus, FT_OTHER_ERROR);
}

TEST_F(LinkTest, FailedCloseStillForgetsTheHandle) {
    connect();
    d2xx_double::failCall(Function::close, FT_IO_ERROR);

    EXPECT_EQ(zynDisconnect(), ZYN_FAILED);

    EXPECT_EQ(zynlink::linkState.deviceHandle, nullptr);
    EXPECT_EQ(zynlink::linkState.lastUsbStatus, FT_IO_ERROR);
}

TEST_F(LinkTest, ReconnectClosesTheOpenHandleFirst) {
    connect();

    ASSERT_EQ(zynConnect(), ZYN_OK);

    EXPECT_THAT(functionsCalled(), ElementsAre(Function::close, Function::listDevices, Function::open,
                                               Function::setTimeouts, Function::purge));
    // One disconnect now releases the device entirely.
    EXPECT_EQ(zynDisconnect(), ZYN_OK);
    EXPECT_FALSE(d2xx_double::deviceOpen());
}

TEST_F(LinkTest, ReconnectGoesOnWhenTheOldHandleFailsToClose) {
    connect();
    d2xx_double::failCall(Function::close, FT_IO_ERROR);

    EXPECT_EQ(zynConnect(), ZYN_OK);

    EXPECT_THAT(functionsCalled(), ElementsAre(Function::close, Function::listDevices, Function::open,
                                               Function::setTimeouts, Function::purge));
    EXPECT_EQ(zynlink::linkState.lastUsbStatus, FT_OK);
}

TEST(DeviceIndex, Windows9xOpensTheSecondDeviceOthersTheFirst) {
    EXPECT_EQ(zynlink::deviceIndexFor(zynlink::PlatformFamily::windows9x), 1);
    EXPECT_EQ(zynlink::deviceIndexFor(zynlink::PlatformFamily::other), 0);
    EXPECT_EQ(zynlink::queryPlatformFamily(), zynlink::PlatformFamily::other);
}

}  // namespace
}  // namespace zynlink_test
