// The session and the device commands against the recording D2XX double:
// log lines, module accesses and results.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <jni.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/d2xx/d2xx_double.h"
#include "tests/support/jni/fake_jni_env.h"
#include "tests/vantrel/native/log_capture.h"
#include "tests/support/jni/native_methods.h"
#include "tests/vantrel/native/simulated_settle_clock.h"
#include "vantrel/native/error_code.h"
#include "vantrel/native/module_controller.h"
#include "vantrel/native/module_session.h"
#include "zynlink/zynlink.h"

namespace {

using d2xx_double::Function;
using testing::ElementsAre;
using testing::ElementsAreArray;

const std::string kConnected = "zynConnect(),RetVal = 0";
const std::string kNotConnected = "zynConnect(),RetVal = 2";
const std::string kDisconnected = "zynDisconnect(),RetVal = 0";
const std::string kNotDisconnected = "zynDisconnect(),RetVal = 2";

std::string writeLine(int address, int bitCount, unsigned value) {
    return "\t\t\t,Addr =" + std::to_string(address) + " ,\t NB: " + std::to_string(bitCount) +
           ",\t val: " + std::to_string(value);
}

std::string readLine(int address, int bitCount, unsigned value) {
    return "read,Addr =" + std::to_string(address) + " , NB: " + std::to_string(bitCount) +
           ", val: " + std::to_string(value);
}

// "TriggerFsmControl" is 4 bits at 0x800240.
const std::vector<std::string> kFsmRestartLines{kConnected, writeLine(0x800240, 4, 0), writeLine(0x800240, 4, 1),
                                                kDisconnected};

class DeviceCommandsTest : public testing::Test {
protected:
    void SetUp() override {
        d2xx_double::reset();
        zynDisconnect();  // whatever an earlier test left open
        d2xx_double::clearCalls();
        log.clear();
        vantrel::errorCode = vantrel::kNoError;
    }
    void TearDown() override {
        zynDisconnect();
        d2xx_double::reset();
        vantrel::errorCode = vantrel::kNoError;
    }

    // The quanta query's pause passes without real time.
    native_test::SimulatedSettleClock settleClock;

    static vantrel::ModuleController& controller() { return *vantrel::theController; }

    native_test::LogCapture log;
};

// A session closes the link it opened however its scope is left, an
// exception of the work included, and only once.
TEST_F(DeviceCommandsTest, SessionClosesTheLinkItOpenedOnEveryWayOut) {
    {
        const vantrel::ModuleSession session(controller());
        EXPECT_TRUE(session.linkOpen());
        EXPECT_TRUE(d2xx_double::deviceOpen());
    }
    EXPECT_THAT(log.lines(), ElementsAre(kConnected, kDisconnected));
    EXPECT_FALSE(d2xx_double::deviceOpen());

    log.clear();
    EXPECT_THROW(
        {
            const vantrel::ModuleSession session(controller());
            throw std::runtime_error("the work failed");
        },
        std::runtime_error);
    EXPECT_THAT(log.lines(), ElementsAre(kConnected, kDisconnected));
    EXPECT_FALSE(d2xx_double::deviceOpen());

    log.clear();
    {
        vantrel::ModuleSession session(controller());
        d2xx_double::failCall(Function::close, FT_IO_ERROR);
        EXPECT_EQ(session.close(), ZYN_FAILED);
    }
    EXPECT_THAT(log.lines(), ElementsAre(kConnected, kNotDisconnected));
}

// A link that did not open is not closed, and one the holder leaves open
// stays open for the next command to close.
TEST_F(DeviceCommandsTest, SessionClosesNothingItDidNotOpenOrWasToldToLeave) {
    d2xx_double::setDeviceCount(0);
    {
        const vantrel::ModuleSession session(controller());
        EXPECT_FALSE(session.linkOpen());
    }
    EXPECT_THAT(log.lines(), ElementsAre(kNotConnected));

    d2xx_double::setDeviceCount(1);
    log.clear();
    {
        vantrel::ModuleSession session(controller());
        session.leaveLinkOpen();
    }
    EXPECT_THAT(log.lines(), ElementsAre(kConnected));
    EXPECT_TRUE(d2xx_double::deviceOpen());
}

TEST_F(DeviceCommandsTest, ConnectLeavesTheLinkOpen) {
    EXPECT_TRUE(Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nConnectToHW(nullptr, nullptr));
    EXPECT_TRUE(d2xx_double::deviceOpen());
    EXPECT_EQ(vantrel::errorCode, vantrel::kNoError);
    EXPECT_THAT(log.lines(), ElementsAre(kConnected));
}

TEST_F(DeviceCommandsTest, ConnectWithoutDeviceFailsWithErrorCode11) {
    d2xx_double::setDeviceCount(0);
    vantrel::errorCode = vantrel::kWriteFailed;
    EXPECT_FALSE(Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nConnectToHW(nullptr, nullptr));
    EXPECT_EQ(vantrel::errorCode, vantrel::kConnectFailed);
    EXPECT_THAT(log.lines(), ElementsAre(kNotConnected));
}

// nStartFSM closes whatever link there is first: with none open the failed
// close is only logged.
TEST_F(DeviceCommandsTest, StartFsmClosesTheLinkFirst) {
    for (const bool connected : {false, true}) {
        SCOPED_TRACE(connected ? "after nConnectToHW" : "link closed");
        if (connected) {
            ASSERT_TRUE(controller().connectToHardware());
        }
        log.clear();
        EXPECT_TRUE(Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nStartFSM(nullptr, nullptr));
        std::vector<std::string> expected{connected ? kDisconnected : kNotDisconnected};
        expected.insert(expected.end(), kFsmRestartLines.begin(), kFsmRestartLines.end());
        EXPECT_THAT(log.lines(), ElementsAreArray(expected));
        EXPECT_FALSE(d2xx_double::deviceOpen());
    }
}

TEST_F(DeviceCommandsTest, StopFsmMakesExactlyTheAccessesOfStartFsm) {
    ASSERT_TRUE(Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nStartFSM(nullptr, nullptr));
    const std::vector<d2xx_double::Call> start = d2xx_double::takeCalls();
    const std::vector<std::string> startLines = log.lines();
    log.clear();
    ASSERT_TRUE(Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nStopFSM(nullptr, nullptr));
    const std::vector<d2xx_double::Call>& stop = d2xx_double::calls();
    ASSERT_EQ(stop.size(), start.size());
    for (std::size_t i = 0; i < start.size(); ++i) {
        EXPECT_EQ(stop[i].function, start[i].function) << "call " << i;
        EXPECT_EQ(stop[i].arguments, start[i].arguments) << "call " << i;
        EXPECT_EQ(stop[i].bytes, start[i].bytes) << "call " << i;
    }
    EXPECT_EQ(d2xx_double::callsOf(Function::write).size(), 2U);
    EXPECT_EQ(log.lines(), startLines);
}

TEST_F(DeviceCommandsTest, FailedWriteLeavesErrorCode13WhileTheCommandSucceeds) {
    d2xx_double::failCall(Function::write, FT_IO_ERROR);
    EXPECT_TRUE(Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nStartFSM(nullptr, nullptr));
    EXPECT_EQ(vantrel::errorCode, vantrel::kWriteFailed);
    EXPECT_EQ(d2xx_double::callsOf(Function::write).size(), 2U);
    EXPECT_EQ(log.lines().back(), kDisconnected);
}

TEST_F(DeviceCommandsTest, RunControlWithoutDeviceFailsAfterTheConnectLine) {
    d2xx_double::setDeviceCount(0);
    EXPECT_FALSE(Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nStartFSM(nullptr, nullptr));
    EXPECT_THAT(log.lines(), ElementsAre(kNotDisconnected, kNotConnected));
    log.clear();
    EXPECT_FALSE(Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nStartLINFSM(nullptr, nullptr));
    EXPECT_THAT(log.lines(), ElementsAre(kNotConnected));
    EXPECT_EQ(vantrel::errorCode, vantrel::kNoError);
    EXPECT_TRUE(d2xx_double::callsOf(Function::write).empty());
}

TEST_F(DeviceCommandsTest, StartLinFsmWritesItsFourFieldsInOrder) {
    EXPECT_TRUE(Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nStartLINFSM(nullptr, nullptr));
    EXPECT_THAT(log.lines(), ElementsAre(kConnected, writeLine(0x800244, 2, 0), writeLine(0x80024C, 2, 1),
                                         writeLine(0x800290, 2, 0), writeLine(0x800244, 2, 1), kDisconnected));
}

TEST_F(DeviceCommandsTest, LinFsmReportsOnlyTheOutcomeOfItsClose) {
    d2xx_double::failCall(Function::write, FT_IO_ERROR);
    EXPECT_TRUE(controller().restartLinFsm());
    EXPECT_EQ(vantrel::errorCode, vantrel::kWriteFailed);

    d2xx_double::failCall(Function::close, FT_IO_ERROR);
    EXPECT_FALSE(controller().restartLinFsm());
    EXPECT_EQ(log.lines().back(), kNotDisconnected);

    // On the caller's session: no connect line of its own, the link closed
    // here and not again when the caller's session goes.
    {
        vantrel::ModuleSession callers(controller());
        ASSERT_TRUE(callers.linkOpen());
        log.clear();
        EXPECT_TRUE(controller().restartLinFsm(callers));
    }
    EXPECT_EQ(log.lines().size(), 5U);
    EXPECT_EQ(log.lines().front(), writeLine(0x800244, 2, 0));
    EXPECT_EQ(log.lines().back(), kDisconnected);
}

TEST_F(DeviceCommandsTest, TriggerFsmControlOnTheOpenLink) {
    ASSERT_EQ(controller().openLink(), ZYN_OK);
    log.clear();
    controller().stopTriggerFsm();
    controller().startTriggerFsm();
    EXPECT_THAT(log.lines(), ElementsAre(writeLine(0x800240, 4, 0), writeLine(0x800240, 4, 1)));
    EXPECT_TRUE(d2xx_double::deviceOpen());
}

// With no module answering, every read fails: the read-outs give -1 and
// still log their read lines and close the link.
TEST_F(DeviceCommandsTest, FailedReadsGiveMinusOne) {
    EXPECT_EQ(Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nReadHardwareInfo(nullptr, nullptr, 1), -1);
    EXPECT_THAT(log.lines(), ElementsAre(kConnected, readLine(0x30, 16, 0), kDisconnected));
    log.clear();
    EXPECT_EQ(Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nReadTimerCounterValue(nullptr, nullptr, 14), jlong{-1});
    EXPECT_THAT(log.lines(), ElementsAre(kConnected, readLine(0x470, 32, 0), readLine(0x490, 16, 0), kDisconnected));
    log.clear();
    EXPECT_EQ(controller().readTimerCounter(16), -1);
    EXPECT_EQ(log.lines().size(), 3U);
    EXPECT_FALSE(d2xx_double::deviceOpen());
}

TEST_F(DeviceCommandsTest, SelectorsOutsideTheTablesReadNothing) {
    struct Case {
        int selector;
        bool timerCounter;
        std::int64_t result;
    };
    for (const Case& c : {Case{13, true, 0}, Case{18, true, 0}, Case{-1, true, 0}, Case{0, false, -1},
                          Case{6, false, -1}, Case{14, false, -1}}) {
        SCOPED_TRACE(c.selector);
        log.clear();
        d2xx_double::clearCalls();
        const std::int64_t result =
            c.timerCounter ? controller().readTimerCounter(c.selector) : controller().readHardwareInfo(c.selector);
        EXPECT_EQ(result, c.result);
        EXPECT_THAT(log.lines(), ElementsAre(kConnected, kDisconnected));
        EXPECT_TRUE(d2xx_double::callsOf(Function::read).empty());
    }
}

TEST_F(DeviceCommandsTest, ReadOutsWithoutDeviceGiveMinusOne) {
    d2xx_double::setDeviceCount(0);
    EXPECT_EQ(controller().readTimerCounter(13), -1);
    EXPECT_EQ(controller().readHardwareInfo(1), -1);
    EXPECT_THAT(log.lines(), ElementsAre(kNotConnected, kNotConnected));
}

TEST_F(DeviceCommandsTest, QuantaQueryWithoutDeviceKeepsTheEarlierResults) {
    d2xx_double::setDeviceCount(0);
    controller().actualBitRate = 125000;
    controller().quantaPerBit = 80;
    controller().requestedBitRate = 500000;
    EXPECT_FALSE(controller().getNumberOfQuanta());
    EXPECT_EQ(controller().actualBitRate, 125000);
    EXPECT_EQ(controller().quantaPerBit, 80);
    EXPECT_THAT(log.lines(), ElementsAre(kNotConnected));
}

// The clocking call reads back a register; with no module answering it
// fails, and the query still succeeds with zeros after its pause.
TEST_F(DeviceCommandsTest, FailedClockingCallGivesZeros) {
    controller().actualBitRate = 125000;
    controller().quantaPerBit = 80;
    controller().requestedBitRate = 500000;
    EXPECT_TRUE(controller().getNumberOfQuanta());
    EXPECT_EQ(controller().actualBitRate, 0);
    EXPECT_EQ(controller().quantaPerBit, 0);
    EXPECT_THAT(log.lines(), ElementsAre(kConnected, kDisconnected));
    EXPECT_FALSE(d2xx_double::callsOf(Function::write).empty());
}

// The pause ends once the whole-second reading has moved on by three: two to
// three seconds, whenever within a second it starts.
TEST_F(DeviceCommandsTest, QuantaQueryPausesTwoToThreeSeconds) {
    using std::chrono::milliseconds;
    for (const milliseconds start : {milliseconds{0}, milliseconds{500}, milliseconds{999}}) {
        SCOPED_TRACE(start.count());
        native_test::SimulatedSettleClock clock{start};
        EXPECT_TRUE(controller().getNumberOfQuanta());
        EXPECT_GE(clock.slept(), milliseconds{2000});
        EXPECT_LE(clock.slept(), milliseconds{3000});
    }
}

// A module that takes every request, answers none, and notes whether the Java
// array was held critically while the request arrived.
class CriticalWatch : public d2xx_double::Peer {
public:
    explicit CriticalWatch(const native_test::FakeJniEnv& jni) : jni_(jni) {}
    void receive(std::span<const std::uint8_t>) override {
        ++requests;
        heldDuringRequest = heldDuringRequest || jni_.insideCritical();
    }
    std::size_t deliver(std::span<std::uint8_t>) override { return 0; }
    void discardPending() override {}

    int requests = 0;
    bool heldDuringRequest = false;

private:
    const native_test::FakeJniEnv& jni_;
};

using native_test::JniCall;

std::vector<JniCall> callsMade(const native_test::FakeJniEnv& jni) {
    std::vector<JniCall> made;
    for (const native_test::JniEvent& event : jni.events) {
        made.push_back(event.call);
    }
    return made;
}

// The first critical hold only reads the requested rate (released without
// copying back), the second fills the results (mode 0).
std::vector<jint> criticalReleaseModes(const native_test::FakeJniEnv& jni) {
    std::vector<jint> modes;
    for (const native_test::JniEvent& event : jni.events) {
        if (event.call == JniCall::releaseCritical) {
            modes.push_back(event.mode);
        }
    }
    return modes;
}

// The array is held critically twice, briefly: to take the requested rate and
// to hand back the results, never while the module is being set up.
TEST_F(DeviceCommandsTest, QuantaQueryHoldsTheArrayOnlyAroundItsTwoCopies) {
    native_test::FakeJniEnv jni;
    native_test::FakeJavaArray clockingInfo{4, sizeof(jint)};
    for (const jint element : {0, 1, 2, 3}) {
        clockingInfo.setElement<jint>(static_cast<std::size_t>(element), 500000 + element);
    }
    CriticalWatch module{jni};
    d2xx_double::attachPeer(&module);
    controller().actualBitRate = 125000;
    controller().quantaPerBit = 80;

    // The clocking call finds no answer to its read-back: zeros, still true.
    EXPECT_TRUE(Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nGetNumberOfQuanta(jni.env(), nullptr,
                                                                                 clockingInfo.as<jintArray>()));
    d2xx_double::attachPeer(nullptr);

    EXPECT_GT(module.requests, 0);
    EXPECT_FALSE(module.heldDuringRequest);
    EXPECT_EQ(jni.callsInsideCritical, 0);
    EXPECT_THAT(callsMade(jni), ElementsAre(JniCall::getLength, JniCall::getCritical, JniCall::releaseCritical,
                                            JniCall::getLength, JniCall::getCritical, JniCall::releaseCritical));
    EXPECT_THAT(criticalReleaseModes(jni), ElementsAre(JNI_ABORT, 0));
    EXPECT_EQ(controller().requestedBitRate, 500000);
    EXPECT_EQ(clockingInfo.element<jint>(0), 500000);
    EXPECT_EQ(clockingInfo.element<jint>(1), 0);
    EXPECT_EQ(clockingInfo.element<jint>(2), 0);
    EXPECT_EQ(clockingInfo.element<jint>(3), 500003) << "elements past the third are left alone";
    EXPECT_EQ(controller().pinnedArrays[0], nullptr);
    EXPECT_THAT(log.lines(), ElementsAre(kConnected, kDisconnected));
}

TEST_F(DeviceCommandsTest, QuantaQueryWithoutDeviceHandsBackTheEarlierResults) {
    d2xx_double::setDeviceCount(0);
    native_test::FakeJniEnv jni;
    native_test::FakeJavaArray clockingInfo{3, sizeof(jint)};
    clockingInfo.setElement<jint>(0, 1000000);
    controller().actualBitRate = 125000;
    controller().quantaPerBit = 80;

    EXPECT_FALSE(Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nGetNumberOfQuanta(jni.env(), nullptr,
                                                                                  clockingInfo.as<jintArray>()));

    EXPECT_EQ(clockingInfo.element<jint>(1), 125000);
    EXPECT_EQ(clockingInfo.element<jint>(2), 80);
    EXPECT_EQ(callsMade(jni).size(), 6U);
    EXPECT_EQ(controller().pinnedArrays[0], nullptr);
    EXPECT_THAT(log.lines(), ElementsAre(kNotConnected));
}

}  // namespace
