// The catch-alls of the native method frames, run with work that throws.
#include "vantrel/native/native_frame.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tests/support/d2xx/d2xx_double.h"
#include "tests/support/full_match.h"
#include "tests/support/jni/fake_jni_env.h"
#include "tests/vantrel/native/log_capture.h"
#include "tests/support/jni/native_methods.h"
#include "vantrel/native/error_code.h"

namespace {

using test_support::FullyMatches;
using testing::ElementsAre;
using vantrel::ModuleController;

// Time stamp, marker, origin, text: "05-03-2009, 14:07:09 :: ERROR  >>origin::UnknownError".
std::string errorLine(const std::string& origin) {
    return "[0-9]{2}-[0-9]{2}-[0-9]{4}, [0-9]{2}:[0-9]{2}:[0-9]{2} :: ERROR  >>" + origin + "::UnknownError";
}

class NativeFrameTest : public testing::Test {
protected:
    void SetUp() override { vantrel::errorCode = vantrel::kNoError; }
    void TearDown() override {
        vantrel::theController = controller_;
        vantrel::errorCode = vantrel::kNoError;
    }

    native_test::LogCapture log;

private:
    ModuleController* controller_ = vantrel::theController;
};

TEST_F(NativeFrameTest, TriggerMethodLogsEntryThenErrorAndKeepsErrorCode) {
    vantrel::errorCode = vantrel::kConnectFailed;
    std::int32_t codeSeenByWork = -1;
    const jboolean result = vantrel::frame::triggerMethod("nLINTriggerCondition", [&](ModuleController&) -> bool {
        codeSeenByWork = vantrel::errorCode;
        vantrel::errorCode = vantrel::kWriteFailed;
        throw std::runtime_error("work failed");
    });
    EXPECT_EQ(result, JNI_FALSE);
    EXPECT_EQ(codeSeenByWork, vantrel::kNoError);
    EXPECT_EQ(vantrel::errorCode, vantrel::kWriteFailed);
    EXPECT_THAT(log.lines(), ElementsAre("Entering ", FullyMatches(errorLine("nLINTriggerCondition"))));
}

TEST_F(NativeFrameTest, TriggerMethodThatReportsFailureLogsNoError) {
    const jboolean result =
        vantrel::frame::triggerMethod("nNormalTriggerCondition", [](ModuleController&) { return false; });
    EXPECT_EQ(result, JNI_FALSE);
    EXPECT_THAT(log.lines(), ElementsAre("Entering "));
}

TEST_F(NativeFrameTest, LoggedMethodTurnsAnyThrownValueIntoFalse) {
    vantrel::errorCode = vantrel::kWriteFailed;
    const jboolean result = vantrel::frame::loggedMethod("nGetNumberOfQuanta", [](ModuleController&) -> bool {
        throw 42;  // not even an exception class
    });
    EXPECT_EQ(result, JNI_FALSE);
    EXPECT_EQ(vantrel::errorCode, vantrel::kWriteFailed);
    EXPECT_THAT(log.lines(), ElementsAre(FullyMatches(errorLine("nGetNumberOfQuanta"))));
}

TEST_F(NativeFrameTest, RunControlMethodsLogUnderStartFsm) {
    const jboolean result =
        vantrel::frame::runControlMethod([](ModuleController&) -> bool { throw std::logic_error("work failed"); });
    EXPECT_EQ(result, JNI_FALSE);
    EXPECT_THAT(log.lines(), ElementsAre(FullyMatches(errorLine("startFSM"))));
}

TEST_F(NativeFrameTest, SilentMethodGivesMinusOneWithoutALine) {
    const jlong wide = vantrel::frame::silentMethod(
        jlong{-1}, [](ModuleController&) -> jlong { throw std::runtime_error("work failed"); });
    const jint narrow = vantrel::frame::silentMethod(
        jint{-1}, [](ModuleController&) -> jint { throw std::runtime_error("work failed"); });
    EXPECT_EQ(wide, jlong{-1});
    EXPECT_EQ(narrow, -1);
    EXPECT_EQ(log.text(), "");
}

TEST_F(NativeFrameTest, WithoutControllerRunControlFailsSilentlyOthersThroughTheirCatchAll) {
    vantrel::theController = nullptr;
    bool ran = false;
    auto work = [&ran](ModuleController&) {
        ran = true;
        return true;
    };
    EXPECT_EQ(vantrel::frame::runControlMethod(work), JNI_FALSE);
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(vantrel::frame::loggedMethod("ConnectToHW", work), JNI_FALSE);
    EXPECT_EQ(vantrel::frame::silentMethod(jint{-1}, work), -1);
    EXPECT_FALSE(ran);
    EXPECT_THAT(log.lines(), ElementsAre(FullyMatches(errorLine("ConnectToHW"))));
}

// The exports themselves, with no controller: each one's catch-all speaks
// under its own origin (or stays silent), and nothing reaches the module or
// the Java array.
TEST_F(NativeFrameTest, ExportsWithoutControllerUseTheirOwnCatchAlls) {
    d2xx_double::reset();
    native_test::FakeJniEnv jni;
    native_test::FakeJavaArray clockingInfo{3, sizeof(jint)};
    clockingInfo.setElement<jint>(0, 500000);
    vantrel::theController = nullptr;
    vantrel::errorCode = vantrel::kWriteFailed;

    EXPECT_FALSE(Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nStartFSM(jni.env(), nullptr));
    EXPECT_FALSE(Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nStopFSM(jni.env(), nullptr));
    EXPECT_FALSE(Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nStartLINFSM(jni.env(), nullptr));
    EXPECT_EQ(Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nReadTimerCounterValue(jni.env(), nullptr, 14), jlong{-1});
    EXPECT_EQ(Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nReadHardwareInfo(jni.env(), nullptr, 1), -1);
    EXPECT_EQ(log.text(), "");

    EXPECT_FALSE(Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nGetNumberOfQuanta(jni.env(), nullptr,
                                                                                  clockingInfo.as<jintArray>()));
    EXPECT_FALSE(Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nConnectToHW(jni.env(), nullptr));

    EXPECT_THAT(log.lines(),
                ElementsAre(FullyMatches(errorLine("nGetNumberOfQuanta")), FullyMatches(errorLine("ConnectToHW"))));
    EXPECT_EQ(vantrel::errorCode, vantrel::kNoError) << "nConnectToHW clears it, its catch-all keeps 0";
    EXPECT_TRUE(jni.events.empty());
    EXPECT_EQ(clockingInfo.element<jint>(0), 500000);
    EXPECT_TRUE(d2xx_double::calls().empty());
}

}  // namespace
