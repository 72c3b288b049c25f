// nAdvancedTriggerCondition through a fake JNI environment: the order in
// which it takes and hands back its seventeen arrays, what it stores, and
// what a bad array or a program beyond the comparators leaves untouched.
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

namespace advanced_test {
namespace {

using native_test::ArrayShape;
using native_test::FakeJavaArray;
using native_test::JniCall;
using testing::ElementsAre;

// Parameter numbers 1 to 16 and 20, as nAdvancedTriggerCondition declares them.
enum Parameter : std::size_t {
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
    timer0Value,
    timer1Value,
    counter0Value,
    counter1Value,
    timerCounterOperator,
    phraseActions,
    parameterCount
};

constexpr std::array<ArrayShape, parameterCount> kShapes{{
    {6, sizeof(jshort)},
    {6, sizeof(jshort)},
    {6, sizeof(jboolean)},
    {6, sizeof(jint)},
    {6, sizeof(jint)},
    {6, sizeof(jshort)},
    {48, sizeof(jshort)},
    {48, sizeof(jshort)},
    {48, sizeof(jshort)},
    {6, sizeof(jshort)},
    {6, sizeof(jshort)},
    {6, sizeof(jlong)},
    {6, sizeof(jlong)},
    {6, sizeof(jlong)},
    {6, sizeof(jlong)},
    {6, sizeof(jshort)},
    {18, sizeof(jshort)},
}};

// Parameters 2, 1, 3 .. 11, 20, 12 .. 16.
constexpr std::array<Parameter, parameterCount> kObtainOrder{
    frameFormat,   conditionType, idEnabled,           idValue1, idValue2,      idOperator,  dataValue1,
    dataValue2,    dataMask,      dataOperator,        dlc,      phraseActions, timer0Value, timer1Value,
    counter0Value, counter1Value, timerCounterOperator};

class AdvancedNativeMethod : public native_test::NativeMethodFixture {
protected:
    AdvancedNativeMethod() {
        for (std::size_t p = 0; p < 6; ++p) {
            arrays[conditionType]->setElement<jshort>(p, 18);
        }
    }

    jarray handle(Parameter n) const { return arrays.handle(n); }

    bool call(jboolean ackEnable = JNI_TRUE) {
        jni.events.clear();
        return Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nAdvancedTriggerCondition(
                   jni.env(), nullptr, static_cast<jshortArray>(handle(conditionType)),
                   static_cast<jshortArray>(handle(frameFormat)), static_cast<jbooleanArray>(handle(idEnabled)),
                   static_cast<jintArray>(handle(idValue1)), static_cast<jintArray>(handle(idValue2)),
                   static_cast<jshortArray>(handle(idOperator)), static_cast<jshortArray>(handle(dataValue1)),
                   static_cast<jshortArray>(handle(dataValue2)), static_cast<jshortArray>(handle(dataMask)),
                   static_cast<jshortArray>(handle(dataOperator)), static_cast<jshortArray>(handle(dlc)),
                   static_cast<jlongArray>(handle(timer0Value)), static_cast<jlongArray>(handle(timer1Value)),
                   static_cast<jlongArray>(handle(counter0Value)), static_cast<jlongArray>(handle(counter1Value)),
                   static_cast<jshortArray>(handle(timerCounterOperator)), 2, 70, -3,
                   static_cast<jshortArray>(handle(phraseActions)), ackEnable) == JNI_TRUE;
    }

    std::vector<const void*> inObtainOrder(std::size_t count) const { return arrays.inObtainOrder(count); }

    native_test::ArrayArguments<Parameter, parameterCount> arrays{kShapes, kObtainOrder};
};

TEST_F(AdvancedNativeMethod, TakesAndHandsBackTheArraysInParameterOrder) {
    call();
    expectHandedBackInOrder(inObtainOrder(parameterCount));
}

TEST_F(AdvancedNativeMethod, StoresEveryArgument) {
    // Every array holds values of its own, so a mix-up of two shows.
    for (std::size_t p = 0; p < 6; ++p) {
        const auto n = static_cast<jshort>(p);
        arrays[conditionType]->setElement<jshort>(p, 18);
        arrays[frameFormat]->setElement<jshort>(p, static_cast<jshort>(10 + n));
        arrays[idValue1]->setElement<jint>(p, 0x100 + n);
        arrays[idValue2]->setElement<jint>(p, 0x200 + n);
        arrays[idOperator]->setElement<jshort>(p, static_cast<jshort>(20 + n));
        arrays[dataOperator]->setElement<jshort>(p, static_cast<jshort>(30 + n));
        arrays[dlc]->setElement<jshort>(p, static_cast<jshort>(40 + n));
        arrays[timer0Value]->setElement<jlong>(p, jlong{0x5000} + n);
        arrays[timer1Value]->setElement<jlong>(p, jlong{0x6000} + n);
        arrays[counter0Value]->setElement<jlong>(p, jlong{0x7000} + n);
        arrays[counter1Value]->setElement<jlong>(p, jlong{0x8000} + n);
        arrays[timerCounterOperator]->setElement<jshort>(p, static_cast<jshort>(50 + n));
    }
    for (std::size_t e = 0; e < 48; ++e) {
        const auto n = static_cast<jshort>(e);
        arrays[dataValue1]->setElement<jshort>(e, n);
        arrays[dataValue2]->setElement<jshort>(e, static_cast<jshort>(100 + n));
        arrays[dataMask]->setElement<jshort>(e, static_cast<jshort>(200 + n));
    }
    for (std::size_t e = 0; e < 18; ++e) {
        arrays[phraseActions]->setElement<jshort>(e, static_cast<jshort>(60 + e));
    }
    arrays[counter0Value]->setElement<jlong>(2, (jlong{1} << 32) + 5);
    arrays[counter1Value]->setElement<jlong>(5, -1);
    arrays[timer0Value]->setElement<jlong>(3, jlong{0x7FFF'ABCD'1234'5678});
    arrays[idEnabled]->setElement<jboolean>(1, 1);
    arrays[idEnabled]->setElement<jboolean>(2, 2);  // only 1 is true
    arrays[conditionType]->setElement<jshort>(4, 3);
    call();

    const vantrel::AdvancedTriggerSettings& advanced = controller.advancedTriggerSettings;
    const vantrel::CanTriggerSettings& can = controller.canTriggerSettings;
    EXPECT_THAT(can.conditionType, ElementsAre(18, 18, 18, 18, 3, 18));
    EXPECT_THAT(can.frameFormat, ElementsAre(10, 11, 12, 13, 14, 15));
    EXPECT_THAT(can.idEnabled, ElementsAre(false, true, false, false, false, false));
    EXPECT_THAT(can.idValue1, ElementsAre(0x100, 0x101, 0x102, 0x103, 0x104, 0x105));
    EXPECT_THAT(can.idValue2, ElementsAre(0x200, 0x201, 0x202, 0x203, 0x204, 0x205));
    EXPECT_THAT(can.idOperator, ElementsAre(20, 21, 22, 23, 24, 25));
    EXPECT_THAT(can.dataOperator, ElementsAre(30, 31, 32, 33, 34, 35));
    EXPECT_THAT(can.dlc, ElementsAre(40, 41, 42, 43, 44, 45));
    for (std::size_t e = 0; e < 48; ++e) {
        EXPECT_EQ(can.dataValue1[e], static_cast<std::int16_t>(e)) << e;
        EXPECT_EQ(can.dataValue2[e], static_cast<std::int16_t>(100 + e)) << e;
        EXPECT_EQ(can.dataMask[e], static_cast<std::int16_t>(200 + e)) << e;
    }
    EXPECT_THAT(advanced.timer0Value, ElementsAre(0x5000, 0x5001, 0x5002, 0x7FFF'ABCD'1234'5678, 0x5004, 0x5005));
    EXPECT_THAT(advanced.timer1Value, ElementsAre(0x6000, 0x6001, 0x6002, 0x6003, 0x6004, 0x6005));
    // The counters keep the low 32 bits of the Java long.
    EXPECT_THAT(advanced.counter0Value, ElementsAre(0x7000, 0x7001, 5, 0x7003, 0x7004, 0x7005));
    EXPECT_THAT(advanced.counter1Value, ElementsAre(0x8000, 0x8001, 0x8002, 0x8003, 0x8004, -1));
    EXPECT_THAT(advanced.timerCounterOperator, ElementsAre(50, 51, 52, 53, 54, 55));
    for (std::size_t e = 0; e < 18; ++e) {
        EXPECT_EQ(advanced.phraseActions[e], static_cast<std::int16_t>(60 + e)) << e;
    }
    EXPECT_EQ(can.busProtocol, 2);
    EXPECT_EQ(can.samplePointLocation, 70);
    EXPECT_EQ(can.syncJumpWidth, -3);
    EXPECT_TRUE(can.ackEnable);

    call(2);  // a non-zero byte that is not 1
    EXPECT_FALSE(can.ackEnable);
}

using BadArrayCase = native_test::BadArrayCase<Parameter>;

class AdvancedBadArray : public AdvancedNativeMethod, public testing::WithParamInterface<BadArrayCase> {};

TEST_P(AdvancedBadArray, ChangesNothingAndHandsBackWhatItTook) {
    const BadArrayCase& c = GetParam();
    // Settings a refused call must leave as they are.
    controller.canTriggerSettings.conditionType = {1, 2, 3, 4, 5, 6};
    controller.canTriggerSettings.dataValue1.fill(7);
    controller.advancedTriggerSettings.phraseActions.fill(9);
    const vantrel::CanTriggerSettings canBefore = controller.canTriggerSettings;
    const vantrel::AdvancedTriggerSettings advancedBefore = controller.advancedTriggerSettings;
    for (std::size_t p = 0; p < 6; ++p) {
        arrays[conditionType]->setElement<jshort>(p, 1);
    }
    if (c.null) {
        arrays[c.parameter].reset();
    } else {
        arrays[c.parameter] = native_test::makeShortArray(kShapes[c.parameter]);
    }
    vantrel::errorCode = vantrel::kWriteFailed;

    EXPECT_FALSE(call());
    EXPECT_EQ(arraysOf(JniCall::getElements), inObtainOrder(c.obtainedBefore));
    expectRefusedWithoutTrace("nAdvancedTriggerCondition");
    EXPECT_EQ(controller.canTriggerSettings.conditionType, canBefore.conditionType);
    EXPECT_EQ(controller.canTriggerSettings.dataValue1, canBefore.dataValue1);
    EXPECT_EQ(controller.canTriggerSettings.busProtocol, canBefore.busProtocol);
    EXPECT_EQ(controller.advancedTriggerSettings.phraseActions, advancedBefore.phraseActions);
    EXPECT_EQ(vantrel::errorCode, vantrel::kNoError);
}

INSTANTIATE_TEST_SUITE_P(Arrays, AdvancedBadArray,
                         testing::Values(BadArrayCase{frameFormat, true, 0}, BadArrayCase{idEnabled, false, 2},
                                         BadArrayCase{dataMask, false, 8}, BadArrayCase{phraseActions, false, 11},
                                         BadArrayCase{counter0Value, true, 14},
                                         BadArrayCase{timerCounterOperator, true, 16}));

TEST_F(AdvancedNativeMethod, ProgramBeyondTheComparatorsLeavesOnlyTheEntryLine) {
    d2xx_double::setDeviceCount(1);
    arrays[conditionType]->setElement<jshort>(1, 15);  // timer 1 in phrase 1
    EXPECT_FALSE(call());
    EXPECT_TRUE(d2xx_double::calls().empty());
    EXPECT_THAT(log.lines(), ElementsAre("Entering "));
    // Stored all the same; only the module was spared.
    EXPECT_EQ(controller.canTriggerSettings.conditionType[1], 15);
}

}  // namespace
}  // namespace advanced_test
