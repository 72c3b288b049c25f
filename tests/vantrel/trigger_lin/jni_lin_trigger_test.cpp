// nLINTriggerCondition and nSetLINTimingInformation through a fake JNI
// environment.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <jni.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "tests/support/d2xx_double.h"
#include "tests/vantrel/native/fake_jni_env.h"
#include "tests/vantrel/native/log_capture.h"
#include "vantrel/native/error_code.h"
#include "vantrel/native/module_controller.h"

extern "C" JNIEXPORT jboolean JNICALL Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nLINTriggerCondition(
    JNIEnv*, jclass, jshort, jshort, jint, jint, jshort, jshortArray, jshortArray, jshortArray,
    jshort, jint);
extern "C" JNIEXPORT jboolean JNICALL
Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nSetLINTimingInformation(JNIEnv*, jclass, jint, jint,
                                                                       jint, jint, jint, jint);

namespace lin_test {
namespace {

using native_test::FakeJavaArray;
using native_test::JniCall;
using testing::ElementsAre;
using testing::MatchesRegex;

class LinNativeMethods : public testing::Test {
protected:
    LinNativeMethods() {
        d2xx_double::reset();
        d2xx_double::setDeviceCount(0);
        for (auto& array : arrays) {
            array = std::make_unique<FakeJavaArray>(8, sizeof(jshort));
        }
    }
    ~LinNativeMethods() override { d2xx_double::reset(); }

    // An entry that was reset gives a null handle, which is how a test passes a null array.
    jshortArray handle(std::size_t n) {
        return arrays[n] ? arrays[n]->as<jshortArray>() : nullptr;
    }

    bool trigger() {
        jni.events.clear();
        return Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nLINTriggerCondition(
                   jni.env(), nullptr, 3, 1, 20, 10, 7, handle(0), handle(1), handle(2), 8, 0) ==
               JNI_TRUE;
    }

    std::vector<const void*> arraysOf(JniCall kind) const {
        std::vector<const void*> result;
        for (const native_test::JniEvent& event : jni.events) {
            if (event.call == kind) {
                result.push_back(event.array);
            }
        }
        return result;
    }

    native_test::FakeJniEnv jni;
    native_test::LogCapture log;
    std::array<std::unique_ptr<FakeJavaArray>, 3> arrays;  // dataValue1, dataValue2, dataMask
    vantrel::ModuleController& controller = *vantrel::theController;
};

TEST_F(LinNativeMethods, CopiesTheFirstEightElementsOfEachArrayInOrder) {
    controller.canTriggerSettings.dataValue1.fill(-1);
    for (std::size_t k = 0; k < 8; ++k) {
        arrays[0]->setElement<jshort>(k, static_cast<jshort>(k + 1));
        arrays[2]->setElement<jshort>(k, 0xFF);
    }
    trigger();
    const std::vector<const void*> order{arrays[0]->handle(), arrays[1]->handle(),
                                         arrays[2]->handle()};
    EXPECT_EQ(arraysOf(JniCall::getElements), order);
    EXPECT_EQ(arraysOf(JniCall::releaseElements), order);
    const auto& data = controller.canTriggerSettings.dataValue1;
    EXPECT_THAT(std::vector<std::int16_t>(data.begin(), data.begin() + 9),
                ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, -1));
    EXPECT_EQ(controller.canTriggerSettings.dataMask[7], 0xFF);
}

TEST_F(LinNativeMethods, NullOrShortArrayChangesNoSettingAndReachesNoModule) {
    for (std::size_t bad = 0; bad < arrays.size(); ++bad) {
        for (const bool null : {true, false}) {
            SCOPED_TRACE(testing::Message() << "array " << bad << (null ? " null" : " short"));
            controller.canTriggerSettings.dataValue1.fill(5);
            controller.canTriggerSettings.dataMask.fill(6);
            for (std::size_t n = 0; n < arrays.size(); ++n) {
                arrays[n] = std::make_unique<FakeJavaArray>(8, sizeof(jshort));
            }
            arrays[bad] = null ? nullptr : std::make_unique<FakeJavaArray>(7, sizeof(jshort));
            log.clear();

            EXPECT_FALSE(trigger());
            EXPECT_EQ(arraysOf(JniCall::getElements).size(), bad);
            EXPECT_EQ(arraysOf(JniCall::releaseElements), arraysOf(JniCall::getElements));
            EXPECT_TRUE(d2xx_double::calls().empty());
            EXPECT_EQ(controller.canTriggerSettings.dataValue1[0], 5);
            EXPECT_EQ(controller.canTriggerSettings.dataMask[0], 6);
            EXPECT_THAT(log.lines(),
                        ElementsAre("Entering ",
                                    MatchesRegex(".* :: ERROR  >>nLINTriggerCondition::UnknownError")));
        }
    }
}

TEST_F(LinNativeMethods, SetTimingStoresTheValuesAndTouchesNothingElse) {
    // With a device present, the empty call list below shows that the method does not use the link
    // at all.
    d2xx_double::setDeviceCount(1);
    vantrel::errorCode = vantrel::kWriteFailed;
    EXPECT_EQ(Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nSetLINTimingInformation(
                  jni.env(), nullptr, 1, -2, 3, 4, 5, 6),
              JNI_TRUE);
    EXPECT_THAT(controller.linTiming, ElementsAre(1, -2, 3, 4, 5, 6));
    // The earlier error survives: unlike a refused trigger call in the Advanced tests, setting the
    // timing does not reset the code.
    EXPECT_EQ(vantrel::errorCode, vantrel::kWriteFailed);
    EXPECT_TRUE(d2xx_double::calls().empty());
    // The six values are plain scalars, so no JNI function is needed to read them.
    EXPECT_TRUE(jni.events.empty());
    EXPECT_TRUE(log.lines().empty());
    // Sets the timing back to zeros, so that these values do not stay behind on the controller.
    controller.linTiming = {};
}

}  // namespace
}  // namespace lin_test
