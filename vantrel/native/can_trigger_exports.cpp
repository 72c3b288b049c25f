// The native methods of the Normal and Logical CAN triggers: they copy the
// condition into the controller's CAN settings and run its program.
#include <jni.h>
#ifdef ZYN_HWACCESS_NATIVE_HEADER
#include "orvex_apps_dso_dravik_hwcontrol_HWAccess.h"
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "vantrel/native/java_arrays.h"
#include "vantrel/native/module_controller.h"
#include "vantrel/native/native_call_lock.h"
#include "vantrel/native/native_frame.h"
#include "vantrel/trigger/can_trigger_settings.h"

namespace {

using vantrel::CanTriggerSettings;
using vantrel::JavaArrays;
using vantrel::ModuleController;

constexpr std::size_t kNormalDataBytes = vantrel::kDataBytesPerCondition;
constexpr std::size_t kLogicalConditions = vantrel::kLogicalConditionCount;
constexpr std::size_t kLogicalDataBytes = kLogicalConditions * vantrel::kDataBytesPerCondition;

// A Java boolean counts as true only when its byte is exactly 1.
constexpr bool isJavaTrue(jboolean value) {
    return value == 1;
}

template <class Element, class Field>
void copyLeading(std::span<const Element> elements, Field& field) {
    std::copy(elements.begin(), elements.end(), field.begin());
}

void copyBooleans(std::span<const jboolean> elements, std::array<bool, vantrel::kCanConditionCount>& field) {
    std::transform(elements.begin(), elements.end(), field.begin(), isJavaTrue);
}

void storeBusSettings(CanTriggerSettings& settings, jshort busProtocol, jint samplePointLocation,
                      jshort syncJumpWidth) {
    settings.busProtocol = busProtocol;
    settings.samplePointLocation = samplePointLocation;
    settings.syncJumpWidth = syncJumpWidth;  // sign-extended
}

}  // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nNormalTriggerCondition(
    JNIEnv* env, jclass /*owner*/, jshort conditionType, jshort frameFormat, jboolean idEnabled, jint idValue1,
    jint idValue2, jshort idOperator, jshortArray dataValue1, jshortArray dataValue2, jshortArray dataMask,
    jshort dataOperator, jshort dlc, jshort busProtocol, jint samplePointLocation, jshort syncJumpWidth,
    jboolean ackEnable) {
    const vantrel::NativeCallLock serialized;
    return vantrel::frame::triggerMethod("nNormalTriggerCondition", [&](ModuleController& controller) {
        JavaArrays arrays(env, controller);
        const auto value1 = arrays.shorts(dataValue1, kNormalDataBytes);
        const auto value2 = arrays.shorts(dataValue2, kNormalDataBytes);
        const auto mask = arrays.shorts(dataMask, kNormalDataBytes);

        CanTriggerSettings& settings = controller.canTriggerSettings;
        settings.conditionType[0] = conditionType;
        settings.frameFormat[0] = frameFormat;
        settings.idEnabled[0] = isJavaTrue(idEnabled);
        settings.idValue1[0] = idValue1;
        settings.idValue2[0] = idValue2;
        settings.idOperator[0] = idOperator;
        settings.dataOperator[0] = dataOperator;
        settings.dlc[0] = dlc;
        storeBusSettings(settings, busProtocol, samplePointLocation, syncJumpWidth);
        settings.ackEnable = isJavaTrue(ackEnable);
        copyLeading(value1, settings.dataValue1);
        copyLeading(value2, settings.dataValue2);
        copyLeading(mask, settings.dataMask);
        arrays.releaseAll();

        return controller.programNormalTrigger();
    });
}

JNIEXPORT jboolean JNICALL Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nLogicalTriggerCondition(
    JNIEnv* env, jclass /*owner*/, jshortArray conditionType, jshortArray frameFormat, jbooleanArray idEnabled,
    jintArray idValue1, jintArray idValue2, jshortArray idOperator, jshortArray dataValue1, jshortArray dataValue2,
    jshortArray dataMask, jshortArray dataOperator, jshortArray dlc, jshort busProtocol, jint samplePointLocation,
    jshort syncJumpWidth, jboolean ackEnable) {
    const vantrel::NativeCallLock serialized;
    return vantrel::frame::triggerMethod("nLogicalTriggerCondition", [&](ModuleController& controller) {
        // Every array is obtained, and its length checked, before anything is
        // stored: a bad array leaves the settings as they were.
        JavaArrays arrays(env, controller);
        const auto formats = arrays.shorts(frameFormat, kLogicalConditions);
        const auto kinds = arrays.shorts(conditionType, kLogicalConditions);
        const auto enabled = arrays.booleans(idEnabled, kLogicalConditions);
        const auto ids1 = arrays.ints(idValue1, kLogicalConditions);
        const auto ids2 = arrays.ints(idValue2, kLogicalConditions);
        const auto idOperators = arrays.shorts(idOperator, kLogicalConditions);
        const auto values1 = arrays.shorts(dataValue1, kLogicalDataBytes);
        const auto values2 = arrays.shorts(dataValue2, kLogicalDataBytes);
        const auto masks = arrays.shorts(dataMask, kLogicalDataBytes);
        const auto dataOperators = arrays.shorts(dataOperator, kLogicalConditions);
        const auto dlcs = arrays.shorts(dlc, kLogicalConditions);

        CanTriggerSettings& settings = controller.canTriggerSettings;
        settings.ackEnable = isJavaTrue(ackEnable);
        copyLeading(kinds, settings.conditionType);
        copyLeading(formats, settings.frameFormat);
        copyBooleans(enabled, settings.idEnabled);
        copyLeading(ids1, settings.idValue1);
        copyLeading(ids2, settings.idValue2);
        copyLeading(idOperators, settings.idOperator);
        copyLeading(dataOperators, settings.dataOperator);
        copyLeading(dlcs, settings.dlc);
        copyLeading(values1, settings.dataValue1);
        copyLeading(values2, settings.dataValue2);
        copyLeading(masks, settings.dataMask);
        storeBusSettings(settings, busProtocol, samplePointLocation, syncJumpWidth);
        arrays.releaseAll();

        return controller.programLogicalTrigger();
    });
}

}  // extern "C"
