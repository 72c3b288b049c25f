// nAdvancedTriggerCondition: six phrases as parallel Java arrays, stored in
// the controller's settings and programmed into the module's trigger state
// machine, which stays stopped until nStartFSM.
#include <jni.h>

#ifdef ZYN_HWACCESS_NATIVE_HEADER
#include "orvex_apps_dso_dravik_hwcontrol_HWAccess.h"
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "vantrel/native/java_arrays.h"
#include "vantrel/native/module_controller.h"
#include "vantrel/native/native_call_lock.h"
#include "vantrel/native/native_frame.h"
#include "vantrel/trigger/advanced_program_limits.h"

using vantrel::ModuleController;

namespace {

constexpr std::string_view kOrigin = "nAdvancedTriggerCondition";
constexpr std::size_t kPhrases = vantrel::kCanConditionCount;
constexpr std::size_t kDataEntries = std::size_t{vantrel::kCanConditionCount} * vantrel::kDataBytesPerCondition;
constexpr std::size_t kActionEntries = std::size_t{vantrel::kCanConditionCount} * vantrel::kActionsPerPhrase;

template <class Source, class Target>
void copyInto(std::span<const Source> source, Target& target) {
    std::ranges::transform(source, target.begin(),
                           [](Source value) { return static_cast<typename Target::value_type>(value); });
}

void copyFlags(std::span<const jboolean> source, std::span<bool, kPhrases> target) {
    std::ranges::transform(source, target.begin(), [](jboolean value) { return value == 1; });
}

// The counters compare with the low 32 bits of the Java long.
void copyLowWords(std::span<const jlong> source, std::span<std::int32_t, kPhrases> target) {
    std::ranges::transform(source, target.begin(), [](jlong value) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
    });
}

}  // namespace

extern "C" JNIEXPORT jboolean JNICALL Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nAdvancedTriggerCondition(
    JNIEnv* env, jclass /*owner*/, jshortArray conditionType, jshortArray frameFormat, jbooleanArray idEnabled,
    jintArray idValue1, jintArray idValue2, jshortArray idOperator, jshortArray dataValue1, jshortArray dataValue2,
    jshortArray dataMask, jshortArray dataOperator, jshortArray dlc, jlongArray timer0Value, jlongArray timer1Value,
    jlongArray counter0Value, jlongArray counter1Value, jshortArray timerCounterOperator, jshort busProtocol,
    jint samplePointLocation, jshort syncJumpWidth, jshortArray phraseActions, jboolean ackEnable) {
    const vantrel::NativeCallLock serialized;
    return vantrel::frame::triggerMethod(kOrigin, [&](ModuleController& controller) {
        // Every array is obtained, and so checked, before anything is copied.
        vantrel::JavaArrays arrays(env, controller);
        const auto formats = arrays.shorts(frameFormat, kPhrases);
        const auto types = arrays.shorts(conditionType, kPhrases);
        const auto enabled = arrays.booleans(idEnabled, kPhrases);
        const auto ids1 = arrays.ints(idValue1, kPhrases);
        const auto ids2 = arrays.ints(idValue2, kPhrases);
        const auto idOperators = arrays.shorts(idOperator, kPhrases);
        const auto data1 = arrays.shorts(dataValue1, kDataEntries);
        const auto data2 = arrays.shorts(dataValue2, kDataEntries);
        const auto masks = arrays.shorts(dataMask, kDataEntries);
        const auto dataOperators = arrays.shorts(dataOperator, kPhrases);
        const auto lengths = arrays.shorts(dlc, kPhrases);
        const auto actions = arrays.shorts(phraseActions, kActionEntries);
        const auto timers0 = arrays.longs(timer0Value, kPhrases);
        const auto timers1 = arrays.longs(timer1Value, kPhrases);
        const auto counters0 = arrays.longs(counter0Value, kPhrases);
        const auto counters1 = arrays.longs(counter1Value, kPhrases);
        const auto timerCounterOperators = arrays.shorts(timerCounterOperator, kPhrases);

        vantrel::CanTriggerSettings& can = controller.canTriggerSettings;
        vantrel::AdvancedTriggerSettings& advanced = controller.advancedTriggerSettings;
        can.ackEnable = ackEnable == 1;
        copyInto(types, can.conditionType);
        copyInto(formats, can.frameFormat);
        copyFlags(enabled, can.idEnabled);
        copyInto(ids1, can.idValue1);
        copyInto(ids2, can.idValue2);
        copyInto(idOperators, can.idOperator);
        copyInto(dataOperators, can.dataOperator);
        copyInto(lengths, can.dlc);
        copyInto(timers0, advanced.timer0Value);
        copyInto(timers1, advanced.timer1Value);
        copyLowWords(counters0, advanced.counter0Value);
        copyLowWords(counters1, advanced.counter1Value);
        copyInto(timerCounterOperators, advanced.timerCounterOperator);
        copyInto(actions, advanced.phraseActions);
        copyInto(data1, can.dataValue1);
        copyInto(data2, can.dataValue2);
        copyInto(masks, can.dataMask);
        can.busProtocol = busProtocol;
        can.samplePointLocation = samplePointLocation;
        can.syncJumpWidth = syncJumpWidth;
        arrays.releaseAll();

        // Refused before any session: the module's comparators cannot hold it.
        if (!vantrel::advancedProgramFitsComparators(can)) {
            return false;
        }
        return controller.programAdvancedTrigger() != 0;
    });
}
