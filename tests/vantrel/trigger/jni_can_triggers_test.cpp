// nNormalTriggerCondition and nLogicalTriggerCondition through a fake JNI
// environment: the order in which they take and hand back their arrays, which
// element lands in which setting, and what a bad array leaves untouched.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <jni.h>

#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/d2xx/d2xx_double.h"
#include "tests/support/jni/fake_jni_env.h"
#include "tests/vantrel/native/native_method_fixture.h"
#include "tests/support/jni/native_methods.h"
#include "vantrel/native/error_code.h"
#include "vantrel/native/module_controller.h"

namespace trigger_test {
namespace {

using native_test::ArrayShape;
using native_test::FakeJavaArray;
using native_test::JniCall;
using testing::ElementsAre;

constexpr jboolean kNotQuiteTrue = 2;  // a non-zero byte that is not 1

class CanTriggerNativeMethods : public native_test::NativeMethodFixture {
protected:
    static std::unique_ptr<FakeJavaArray> shorts(std::vector<jshort> values) {
        auto array = std::make_unique<FakeJavaArray>(static_cast<jsize>(values.size()), sizeof(jshort));
        for (std::size_t n = 0; n < values.size(); ++n) {
            array->setElement<jshort>(n, values[n]);
        }
        return array;
    }

    vantrel::CanTriggerSettings& settings = controller.canTriggerSettings;
};

// --- nNormalTriggerCondition --------------------------------------------

class NormalNativeMethod : public CanTriggerNativeMethods {
protected:
    NormalNativeMethod() {
        // Ten elements each: only the first eight are taken.
        arrays[0] = shorts({1, 2, 3, 4, 5, 6, 7, 8, 90, 91});
        arrays[1] = shorts({11, 12, 13, 14, 15, 16, 17, 18, 92, 93});
        arrays[2] = shorts({0xFF, 0, 0, 0, 0, 0, 0, 0x80, 94, 95});
    }

    jshortArray handle(std::size_t n) { return arrays[n] ? arrays[n]->as<jshortArray>() : nullptr; }

    bool call(jboolean idEnabled, jboolean ackEnable) {
        jni.events.clear();
        return Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nNormalTriggerCondition(
                   jni.env(), nullptr, 5, 2, idEnabled, 0x111, 0x222, 7, handle(0), handle(1), handle(2), 3, 4, 2, 70,
                   -3, ackEnable) == JNI_TRUE;
    }

    std::array<std::unique_ptr<FakeJavaArray>, 3> arrays;  // dataValue1, dataValue2, dataMask
};

TEST_F(NormalNativeMethod, StoresEveryArgumentInEntryZeroAndHandsTheArraysBack) {
    settings.dataValue1.fill(-7);
    settings.conditionType.fill(-7);
    EXPECT_FALSE(call(JNI_TRUE, JNI_TRUE));  // no module: the program cannot open the link

    expectHandedBackInOrder({arrays[0]->handle(), arrays[1]->handle(), arrays[2]->handle()});
    EXPECT_THAT(settings.conditionType, ElementsAre(5, -7, -7, -7, -7, -7));
    EXPECT_EQ(settings.frameFormat[0], 2);
    EXPECT_TRUE(settings.idEnabled[0]);
    EXPECT_EQ(settings.idValue1[0], 0x111);
    EXPECT_EQ(settings.idValue2[0], 0x222);
    EXPECT_EQ(settings.idOperator[0], 7);
    EXPECT_EQ(settings.dataOperator[0], 3);
    EXPECT_EQ(settings.dlc[0], 4);
    EXPECT_THAT(std::vector<std::int16_t>(settings.dataValue1.begin(), settings.dataValue1.begin() + 10),
                ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, -7, -7));
    EXPECT_THAT(std::vector<std::int16_t>(settings.dataValue2.begin(), settings.dataValue2.begin() + 8),
                ElementsAre(11, 12, 13, 14, 15, 16, 17, 18));
    EXPECT_THAT(std::vector<std::int16_t>(settings.dataMask.begin(), settings.dataMask.begin() + 8),
                ElementsAre(0xFF, 0, 0, 0, 0, 0, 0, 0x80));
    EXPECT_EQ(settings.busProtocol, 2);
    EXPECT_EQ(settings.samplePointLocation, 70);
    EXPECT_EQ(settings.syncJumpWidth, -3);  // sign-extended
    EXPECT_TRUE(settings.ackEnable);
}

TEST_F(NormalNativeMethod, BooleansAreTrueOnlyForTheByteOne) {
    call(kNotQuiteTrue, kNotQuiteTrue);
    EXPECT_FALSE(settings.idEnabled[0]);
    EXPECT_FALSE(settings.ackEnable);
}

TEST_F(NormalNativeMethod, NullOrShortArrayChangesNoSettingAndReachesNoModule) {
    for (std::size_t bad = 0; bad < arrays.size(); ++bad) {
        for (const bool null : {true, false}) {
            SCOPED_TRACE(testing::Message() << "array " << bad << (null ? " null" : " short"));
            settings.conditionType.fill(9);
            settings.dataValue1.fill(9);
            settings.busProtocol = 9;
            const vantrel::CanTriggerSettings before = settings;
            arrays[0] = shorts(std::vector<jshort>(8, 1));
            arrays[1] = shorts(std::vector<jshort>(8, 1));
            arrays[2] = shorts(std::vector<jshort>(8, 1));
            arrays[bad] = null ? nullptr : shorts(std::vector<jshort>(7, 1));
            d2xx_double::setDeviceCount(1);
            log.clear();

            EXPECT_FALSE(call(JNI_TRUE, JNI_TRUE));
            EXPECT_EQ(arraysOf(JniCall::getElements).size(), bad);
            expectRefusedWithoutTrace("nNormalTriggerCondition");
            EXPECT_EQ(settings.conditionType, before.conditionType);
            EXPECT_EQ(settings.dataValue1, before.dataValue1);
            EXPECT_EQ(settings.busProtocol, before.busProtocol);
            d2xx_double::reset();
        }
    }
}

// --- nLogicalTriggerCondition -------------------------------------------

// Parameters 1 to 11 as nLogicalTriggerCondition declares them.
enum LogicalParameter : std::size_t {
    conditionType,
    frameFormat,
    idEnabled,
    idValue1,
    idValue2,
    idOperator,
    dataValue1,
    dataValue2,
    dataMask,
    dataOperator,
    dlc,
    logicalParameterCount
};

constexpr std::array<ArrayShape, logicalParameterCount> kLogicalShapes{{
    {3, sizeof(jshort)},
    {3, sizeof(jshort)},
    {3, sizeof(jboolean)},
    {3, sizeof(jint)},
    {3, sizeof(jint)},
    {3, sizeof(jshort)},
    {24, sizeof(jshort)},
    {24, sizeof(jshort)},
    {24, sizeof(jshort)},
    {3, sizeof(jshort)},
    {3, sizeof(jshort)},
}};

// Parameter 2 first, then 1, then 3 to 11.
constexpr std::array<LogicalParameter, logicalParameterCount> kLogicalObtainOrder{
    frameFormat, conditionType, idEnabled, idValue1,     idValue2, idOperator,
    dataValue1,  dataValue2,    dataMask,  dataOperator, dlc};

class LogicalNativeMethod : public CanTriggerNativeMethods {
protected:
    jarray handle(LogicalParameter n) const { return arrays.handle(n); }

    bool call(jboolean ackEnable) {
        jni.events.clear();
        return Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nLogicalTriggerCondition(
                   jni.env(), nullptr, static_cast<jshortArray>(handle(conditionType)),
                   static_cast<jshortArray>(handle(frameFormat)), static_cast<jbooleanArray>(handle(idEnabled)),
                   static_cast<jintArray>(handle(idValue1)), static_cast<jintArray>(handle(idValue2)),
                   static_cast<jshortArray>(handle(idOperator)), static_cast<jshortArray>(handle(dataValue1)),
                   static_cast<jshortArray>(handle(dataValue2)), static_cast<jshortArray>(handle(dataMask)),
                   static_cast<jshortArray>(handle(dataOperator)), static_cast<jshortArray>(handle(dlc)), 3, 75, -2,
                   ackEnable) == JNI_TRUE;
    }

    std::vector<const void*> inObtainOrder(std::size_t count) const { return arrays.inObtainOrder(count); }

    native_test::ArrayArguments<LogicalParameter, logicalParameterCount> arrays{kLogicalShapes, kLogicalObtainOrder};
};

TEST_F(LogicalNativeMethod, StoresEntriesZeroToTwoAndHandsTheArraysBackInOrder) {
    // Every array holds values of its own, so a mix-up of two shows.
    for (std::size_t k = 0; k < 3; ++k) {
        const auto n = static_cast<jshort>(k);
        arrays[conditionType]->setElement<jshort>(k, static_cast<jshort>(1 + n));
        arrays[frameFormat]->setElement<jshort>(k, static_cast<jshort>(10 + n));
        arrays[idValue1]->setElement<jint>(k, 0x100 + n);
        arrays[idValue2]->setElement<jint>(k, 0x200 + n);
        arrays[idOperator]->setElement<jshort>(k, static_cast<jshort>(20 + n));
        arrays[dataOperator]->setElement<jshort>(k, static_cast<jshort>(30 + n));
        arrays[dlc]->setElement<jshort>(k, static_cast<jshort>(40 + n));
    }
    arrays[idEnabled]->setElement<jboolean>(0, JNI_TRUE);
    arrays[idEnabled]->setElement<jboolean>(1, kNotQuiteTrue);
    for (std::size_t e = 0; e < 24; ++e) {
        const auto n = static_cast<jshort>(e);
        arrays[dataValue1]->setElement<jshort>(e, n);
        arrays[dataValue2]->setElement<jshort>(e, static_cast<jshort>(100 + n));
        arrays[dataMask]->setElement<jshort>(e, static_cast<jshort>(200 + n));
    }
    settings.conditionType.fill(-7);
    settings.idEnabled.fill(true);
    settings.dataValue1.fill(-7);

    EXPECT_FALSE(call(JNI_TRUE));

    expectHandedBackInOrder(inObtainOrder(logicalParameterCount));
    EXPECT_THAT(settings.conditionType, ElementsAre(1, 2, 3, -7, -7, -7));
    EXPECT_EQ((std::array{settings.frameFormat[0], settings.frameFormat[1], settings.frameFormat[2]}),
              (std::array<std::int16_t, 3>{10, 11, 12}));
    EXPECT_THAT(settings.idEnabled, ElementsAre(true, false, false, true, true, true));
    EXPECT_EQ((std::array{settings.idValue1[0], settings.idValue1[2]}), (std::array{0x100, 0x102}));
    EXPECT_EQ((std::array{settings.idValue2[0], settings.idValue2[2]}), (std::array{0x200, 0x202}));
    EXPECT_EQ((std::array{settings.idOperator[0], settings.idOperator[2]}), (std::array<std::int16_t, 2>{20, 22}));
    EXPECT_EQ((std::array{settings.dataOperator[0], settings.dataOperator[2]}), (std::array<std::int16_t, 2>{30, 32}));
    EXPECT_EQ((std::array{settings.dlc[0], settings.dlc[2]}), (std::array<std::int16_t, 2>{40, 42}));
    for (std::size_t e = 0; e < 24; ++e) {
        EXPECT_EQ(settings.dataValue1[e], static_cast<std::int16_t>(e)) << e;
        EXPECT_EQ(settings.dataValue2[e], static_cast<std::int16_t>(100 + e)) << e;
        EXPECT_EQ(settings.dataMask[e], static_cast<std::int16_t>(200 + e)) << e;
    }
    EXPECT_EQ(settings.dataValue1[24], -7);
    EXPECT_EQ(settings.busProtocol, 3);
    EXPECT_EQ(settings.samplePointLocation, 75);
    EXPECT_EQ(settings.syncJumpWidth, -2);  // sign-extended
    EXPECT_TRUE(settings.ackEnable);

    call(kNotQuiteTrue);
    EXPECT_FALSE(settings.ackEnable);
}

using LogicalBadArray = native_test::BadArrayCase<LogicalParameter>;

class LogicalBadArrays : public LogicalNativeMethod, public testing::WithParamInterface<LogicalBadArray> {};

TEST_P(LogicalBadArrays, ChangeNoSettingAndReachNoModule) {
    const LogicalBadArray& c = GetParam();
    for (std::size_t k = 0; k < 3; ++k) {
        arrays[conditionType]->setElement<jshort>(k, 1);
    }
    if (c.null) {
        arrays[c.parameter].reset();
    } else {
        arrays[c.parameter] = native_test::makeShortArray(kLogicalShapes[c.parameter]);
    }
    settings.conditionType.fill(9);
    settings.dataMask.fill(9);
    settings.ackEnable = false;
    settings.busProtocol = 9;
    const vantrel::CanTriggerSettings before = settings;
    d2xx_double::setDeviceCount(1);

    EXPECT_FALSE(call(JNI_TRUE));
    EXPECT_EQ(arraysOf(JniCall::getElements), inObtainOrder(c.obtainedBefore));
    expectRefusedWithoutTrace("nLogicalTriggerCondition");
    EXPECT_EQ(settings.conditionType, before.conditionType);
    EXPECT_EQ(settings.dataMask, before.dataMask);
    EXPECT_EQ(settings.ackEnable, before.ackEnable);
    EXPECT_EQ(settings.busProtocol, before.busProtocol);
}

INSTANTIATE_TEST_SUITE_P(Arrays, LogicalBadArrays,
                         testing::Values(LogicalBadArray{frameFormat, true, 0},
                                         LogicalBadArray{conditionType, false, 1}, LogicalBadArray{idEnabled, false, 2},
                                         LogicalBadArray{dataValue1, true, 6}, LogicalBadArray{dataMask, false, 8},
                                         LogicalBadArray{dlc, true, 10}));

}  // namespace
}  // namespace trigger_test
