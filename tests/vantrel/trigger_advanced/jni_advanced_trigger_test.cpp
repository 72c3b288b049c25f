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

#include "tests/support/d2xx_double.h"
#include "tests/vantrel/native/fake_jni_env.h"
#include "tests/vantrel/native/log_capture.h"
#include "vantrel/native/error_code.h"
#include "vantrel/native/module_controller.h"

extern "C" JNIEXPORT jboolean JNICALL Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nAdvancedTriggerCondition(
    JNIEnv*, jclass, jshortArray, jshortArray, jbooleanArray, jintArray, jintArray, jshortArray,
    jshortArray, jshortArray, jshortArray, jshortArray, jshortArray, jlongArray, jlongArray,
    jlongArray, jlongArray, jshortArray, jshort, jint, jshort, jshortArray, jboolean);

namespace advanced_test {
namespace {

using native_test::FakeJavaArray;
using native_test::JniCall;
using testing::ElementsAre;
using testing::MatchesRegex;

// Parameter numbers 1 to 16 and 20, as nAdvancedTriggerCondition declares them.
enum Parameter : std::size_t {
    // The enumerators index kShapes and the fake arrays, so a name moved here must move there too.
    // parameterCount stays last to equal the number of arrays, 17.
    conditionType, frameFormat, idEnabled, idValue1, idValue2, idOperator, dataValue1,
    dataValue2, dataMask, dataOperator, dlc, timer0Value, timer1Value, counter0Value,
    counter1Value, timerCounterOperator, phraseActions, parameterCount
};

struct ArrayShape {
    jsize length;
    std::size_t elementSize;
};
// Element count and element size of each array, in the order of Parameter. Most have one element
// per phrase; the data arrays have 6 * 8 = 48 and the phrase actions 6 * 3 = 18.
constexpr std::array<ArrayShape, parameterCount> kShapes{{
    {6, sizeof(jshort)}, {6, sizeof(jshort)}, {6, sizeof(jboolean)}, {6, sizeof(jint)},
    {6, sizeof(jint)}, {6, sizeof(jshort)}, {48, sizeof(jshort)}, {48, sizeof(jshort)},
    {48, sizeof(jshort)}, {6, sizeof(jshort)}, {6, sizeof(jshort)}, {6, sizeof(jlong)},
    {6, sizeof(jlong)}, {6, sizeof(jlong)}, {6, sizeof(jlong)}, {6, sizeof(jshort)},
    {18, sizeof(jshort)},
}};

// Parameters 2, 1, 3 .. 11, 20, 12 .. 16.
constexpr std::array<Parameter, parameterCount> kObtainOrder{
    frameFormat, conditionType, idEnabled,   idValue1,    idValue2,     idOperator,
    dataValue1,  dataValue2,    dataMask,    dataOperator, dlc,         phraseActions,
    timer0Value, timer1Value,   counter0Value, counter1Value, timerCounterOperator};

class AdvancedNativeMethod : public testing::Test {
protected:
    AdvancedNativeMethod() {
        d2xx_double::reset();
        d2xx_double::setDeviceCount(0);  // the module is not the point here
        for (std::size_t n = 0; n < parameterCount; ++n) {
            arrays[n] = std::make_unique<FakeJavaArray>(kShapes[n].length, kShapes[n].elementSize);
        }
        for (std::size_t p = 0; p < 6; ++p) {
            arrays[conditionType]->setElement<jshort>(p, 18);
        }
    }
    ~AdvancedNativeMethod() override { d2xx_double::reset(); }

    jarray handle(Parameter n) { return arrays[n] ? arrays[n]->handle() : nullptr; }

    bool call() {
        jni.events.clear();
        return Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nAdvancedTriggerCondition(
                   jni.env(), nullptr, static_cast<jshortArray>(handle(conditionType)),
                   static_cast<jshortArray>(handle(frameFormat)),
                   static_cast<jbooleanArray>(handle(idEnabled)),
                   static_cast<jintArray>(handle(idValue1)), static_cast<jintArray>(handle(idValue2)),
                   static_cast<jshortArray>(handle(idOperator)),
                   static_cast<jshortArray>(handle(dataValue1)),
                   static_cast<jshortArray>(handle(dataValue2)),
                   static_cast<jshortArray>(handle(dataMask)),
                   static_cast<jshortArray>(handle(dataOperator)), static_cast<jshortArray>(handle(dlc)),
                   static_cast<jlongArray>(handle(timer0Value)),
                   static_cast<jlongArray>(handle(timer1Value)),
                   static_cast<jlongArray>(handle(counter0Value)),
                   static_cast<jlongArray>(handle(counter1Value)),
                   static_cast<jshortArray>(handle(timerCounterOperator)), 2, 70, -3,
                   static_cast<jshortArray>(handle(phraseActions)), JNI_TRUE) == JNI_TRUE;
    }

    // The arrays whose elements were taken, or handed back, in call order.
    std::vector<const void*> arraysOf(JniCall kind) const {
        std::vector<const void*> result;
        for (const native_test::JniEvent& event : jni.events) {
            if (event.call == kind) {
                result.push_back(event.array);
            }
        }
        return result;
    }

    std::vector<const void*> inObtainOrder(std::size_t count) {
        std::vector<const void*> result;
        for (std::size_t n = 0; n < count; ++n) {
            result.push_back(arrays[kObtainOrder[n]]->handle());
        }
        return result;
    }

    native_test::FakeJniEnv jni;
    native_test::LogCapture log;
    std::array<std::unique_ptr<FakeJavaArray>, parameterCount> arrays;
    vantrel::ModuleController& controller = *vantrel::theController;
};

TEST_F(AdvancedNativeMethod, TakesAndHandsBackTheArraysInParameterOrder) {
    call();
    EXPECT_EQ(arraysOf(JniCall::getElements), inObtainOrder(parameterCount));
    EXPECT_EQ(arraysOf(JniCall::releaseElements), inObtainOrder(parameterCount));
    for (const native_test::JniEvent& event : jni.events) {
        if (event.call == JniCall::releaseElements) {
            EXPECT_EQ(event.mode, 0);
        }
    }
    for (void* slot : controller.pinnedArrays) {
        EXPECT_EQ(slot, nullptr);
    }
}

TEST_F(AdvancedNativeMethod, StoresEveryArgument) {
    arrays[counter0Value]->setElement<jlong>(2, (jlong{1} << 32) + 5);
    arrays[counter1Value]->setElement<jlong>(5, -1);
    arrays[timer0Value]->setElement<jlong>(3, jlong{0x7FFF'ABCD'1234'5678});
    arrays[idEnabled]->setElement<jboolean>(1, 1);
    arrays[idEnabled]->setElement<jboolean>(2, 2);  // only 1 is true
    arrays[phraseActions]->setElement<jshort>(17, 13);
    arrays[dataMask]->setElement<jshort>(47, 0x80);
    arrays[conditionType]->setElement<jshort>(4, 3);
    call();

    const vantrel::AdvancedTriggerSettings& advanced = controller.advancedTriggerSettings;
    const vantrel::CanTriggerSettings& can = controller.canTriggerSettings;
    EXPECT_EQ(advanced.counter0Value[2], 5);
    EXPECT_EQ(advanced.counter1Value[5], -1);
    EXPECT_EQ(advanced.timer0Value[3], 0x7FFF'ABCD'1234'5678);
    EXPECT_THAT(can.idEnabled, ElementsAre(false, true, false, false, false, false));
    EXPECT_EQ(advanced.phraseActions[17], 13);
    EXPECT_EQ(can.dataMask[47], 0x80);
    EXPECT_EQ(can.conditionType[4], 3);
    EXPECT_EQ(can.busProtocol, 2);
    EXPECT_EQ(can.samplePointLocation, 70);
    EXPECT_EQ(can.syncJumpWidth, -3);
    EXPECT_TRUE(can.ackEnable);
}

struct BadArrayCase {
    Parameter parameter;
    bool null;  // else one element short
    std::size_t obtainedBefore;
    friend void PrintTo(const BadArrayCase& c, std::ostream* out) {
        *out << "parameter index " << c.parameter << (c.null ? " null" : " short");
    }
};

// A case names the array to spoil, whether it is null or too short, and how many arrays the method
// has obtained by the time it meets it.
class AdvancedBadArray : public AdvancedNativeMethod,
                         public testing::WithParamInterface<BadArrayCase> {};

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
        const ArrayShape shape = kShapes[c.parameter];
        arrays[c.parameter] = std::make_unique<FakeJavaArray>(shape.length - 1, shape.elementSize);
    }
    vantrel::errorCode = vantrel::kWriteFailed;

    EXPECT_FALSE(call());
    EXPECT_EQ(arraysOf(JniCall::getElements), inObtainOrder(c.obtainedBefore));
    EXPECT_EQ(arraysOf(JniCall::releaseElements), inObtainOrder(c.obtainedBefore));
    EXPECT_TRUE(d2xx_double::calls().empty());
    EXPECT_EQ(controller.canTriggerSettings.conditionType, canBefore.conditionType);
    EXPECT_EQ(controller.canTriggerSettings.dataValue1, canBefore.dataValue1);
    EXPECT_EQ(controller.canTriggerSettings.busProtocol, canBefore.busProtocol);
    EXPECT_EQ(controller.advancedTriggerSettings.phraseActions, advancedBefore.phraseActions);
    EXPECT_EQ(vantrel::errorCode, vantrel::kNoError);
    EXPECT_THAT(log.lines(),
                ElementsAre("Entering ",
                            MatchesRegex(".* :: ERROR  >>nAdvancedTriggerCondition::UnknownError")));
}

// The last number is the array's place in kObtainOrder. dataMask is ninth there, so eight arrays
// are held when it fails; phraseActions is twelfth although it is the last enumerator.
INSTANTIATE_TEST_SUITE_P(Arrays, AdvancedBadArray,
                         testing::Values(BadArrayCase{frameFormat, true, 0},
                                         BadArrayCase{idEnabled, false, 2},
                                         BadArrayCase{dataMask, false, 8},
                                         BadArrayCase{phraseActions, false, 11},
                                         BadArrayCase{counter0Value, true, 14},
                                         BadArrayCase{timerCounterOperator, true, 16}));

TEST_F(AdvancedNativeMethod, ProgramBeyondTheComparatorsLeavesOnlyTheEntryLine) {
    // A device is present, so the missing driver calls come from the limit check and not from a
    // failed open.
    d2xx_double::setDeviceCount(1);
    arrays[conditionType]->setElement<jshort>(1, 15);  // timer 1 in phrase 1
    EXPECT_FALSE(call());
    EXPECT_TRUE(d2xx_double::calls().empty());
    // A single line, so the method returned without logging anything after its entry.
    EXPECT_THAT(log.lines(), ElementsAre("Entering "));
    // Stored all the same; only the module was spared.
    EXPECT_EQ(controller.canTriggerSettings.conditionType[1], 15);
}

}  // namespace
}  // namespace advanced_test
