// nLINTriggerCondition and nSetLINTimingInformation through a fake JNI
// environment.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <jni.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "tests/support/d2xx/d2xx_double.h"
#include "tests/support/module/module_peer.h"
#include "tests/support/jni/fake_jni_env.h"
#include "tests/vantrel/native/native_method_fixture.h"
#include "tests/support/jni/native_methods.h"
#include "vantrel/native/error_code.h"
#include "vantrel/native/module_controller.h"
#include "vantrel/registers/register_names.h"

namespace lin_test {
namespace {

using native_test::FakeJavaArray;
using native_test::JniCall;
using testing::ElementsAre;

// The scalar parameters of nLINTriggerCondition.
struct Scalars {
    jshort linTriggerType = 3;
    jshort checksumControl = 1;
    jint idValue1 = 20;
    jint idValue2 = 10;
    jshort idOperator = 7;
    jshort dataOperator = 8;
    jint errorInfoMask = 0;
};

class LinNativeMethods : public native_test::NativeMethodFixture {
protected:
    LinNativeMethods() {
        for (auto& array : arrays) {
            array = std::make_unique<FakeJavaArray>(8, sizeof(jshort));
        }
    }
    ~LinNativeMethods() override { d2xx_double::attachPeer(nullptr); }  // before the module goes

    jshortArray handle(std::size_t n) { return arrays[n] ? arrays[n]->as<jshortArray>() : nullptr; }

    bool trigger(const Scalars& s = Scalars{}) {
        jni.events.clear();
        return Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nLINTriggerCondition(
                   jni.env(), nullptr, s.linTriggerType, s.checksumControl, s.idValue1, s.idValue2, s.idOperator,
                   handle(0), handle(1), handle(2), s.dataOperator, s.errorInfoMask) == JNI_TRUE;
    }

    // A LIN register of instance 0 as the simulated module holds it.
    std::uint64_t held(std::string_view name) {
        std::int32_t width = 0;
        const auto address = static_cast<std::uint32_t>(controller.registerMap.lookup(name, 0, width));
        return peer.model().peek(address, static_cast<std::uint32_t>(width));
    }

    std::array<std::unique_ptr<FakeJavaArray>, 3> arrays;  // dataValue1, dataValue2, dataMask
    ModulePeer peer;                                       // attached only where the module's view is the point
};

TEST_F(LinNativeMethods, CopiesTheFirstEightElementsOfEachArrayInOrder) {
    controller.canTriggerSettings.dataValue1.fill(-1);
    for (std::size_t k = 0; k < 8; ++k) {
        arrays[0]->setElement<jshort>(k, static_cast<jshort>(k + 1));
        arrays[1]->setElement<jshort>(k, static_cast<jshort>(k + 11));
        arrays[2]->setElement<jshort>(k, 0xFF);
    }
    trigger();
    const std::vector<const void*> order{arrays[0]->handle(), arrays[1]->handle(), arrays[2]->handle()};
    expectHandedBackInOrder(order);
    const auto& data = controller.canTriggerSettings.dataValue1;
    EXPECT_THAT(std::vector<std::int16_t>(data.begin(), data.begin() + 9), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, -1));
    const auto& second = controller.canTriggerSettings.dataValue2;
    EXPECT_THAT(std::vector<std::int16_t>(second.begin(), second.begin() + 8),
                ElementsAre(11, 12, 13, 14, 15, 16, 17, 18));
    EXPECT_EQ(controller.canTriggerSettings.dataMask[7], 0xFF);
}

// Each scalar reaches the field it names: values that differ, and operators
// that do not order them, so that a mix-up of two shows on the module.
TEST_F(LinNativeMethods, HandsEveryScalarToItsField) {
    d2xx_double::setDeviceCount(1);
    d2xx_double::attachPeer(&peer);
    arrays[0]->setElement<jshort>(0, 0x21);
    arrays[1]->setElement<jshort>(0, 0x22);
    arrays[2]->setElement<jshort>(0, 0xFF);

    Scalars identifierAndData;
    identifierAndData.checksumControl = 1;
    identifierAndData.idValue1 = 0x15;
    identifierAndData.idValue2 = 0x2A;
    identifierAndData.idOperator = 1;
    identifierAndData.dataOperator = 3;
    ASSERT_TRUE(trigger(identifierAndData));
    EXPECT_EQ(held(vantrel::reg::TRGEValueLinFrameIdMR), 0x15U);
    EXPECT_EQ(held(vantrel::reg::TRLEValueLinFrameIdMR), 0x15U);
    EXPECT_EQ(held(vantrel::reg::TPEvalLinFrameIdMR), 32U);    // operator 1: code 8 << 2
    EXPECT_EQ(held(vantrel::reg::TPEvalLinFrameDataMR), 20U);  // operator 3: code 20
    EXPECT_EQ(held(vantrel::reg::TRLEValueLinFrameDataMR), 0x21U);
    EXPECT_EQ(held(vantrel::reg::LinProtocolChecksumCtrl), 1U);

    Scalars errorInformation;
    errorInformation.linTriggerType = 4;
    errorInformation.checksumControl = 0;
    errorInformation.errorInfoMask = 0x12345678;
    ASSERT_TRUE(trigger(errorInformation));
    EXPECT_EQ(held(vantrel::reg::TRMaskLinFrameErrorInfoMR), 0x12345678U);
    EXPECT_EQ(held(vantrel::reg::LinProtocolChecksumCtrl), 0U);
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
            expectRefusedWithoutTrace("nLINTriggerCondition");
            EXPECT_EQ(controller.canTriggerSettings.dataValue1[0], 5);
            EXPECT_EQ(controller.canTriggerSettings.dataMask[0], 6);
        }
    }
}

TEST_F(LinNativeMethods, SetTimingStoresTheValuesAndTouchesNothingElse) {
    d2xx_double::setDeviceCount(1);
    vantrel::errorCode = vantrel::kWriteFailed;
    EXPECT_EQ(
        Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nSetLINTimingInformation(jni.env(), nullptr, 1, -2, 3, 4, 5, 6),
        JNI_TRUE);
    EXPECT_THAT(controller.linTiming, ElementsAre(1, -2, 3, 4, 5, 6));
    EXPECT_EQ(vantrel::errorCode, vantrel::kWriteFailed);
    EXPECT_TRUE(d2xx_double::calls().empty());
    EXPECT_TRUE(jni.events.empty());
    EXPECT_TRUE(log.lines().empty());
    controller.linTiming = {};
}

}  // namespace
}  // namespace lin_test
