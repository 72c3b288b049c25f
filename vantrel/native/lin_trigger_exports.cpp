// nLINTriggerCondition and nSetLINTimingInformation: the LIN trigger and the
// six LIN timing values that every LIN trigger writes.
#include <jni.h>

#ifdef ZYN_HWACCESS_NATIVE_HEADER
#include "orvex_apps_dso_dravik_hwcontrol_HWAccess.h"
#endif

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "vantrel/native/java_arrays.h"
#include "vantrel/native/module_controller.h"
#include "vantrel/native/native_call_lock.h"
#include "vantrel/native/native_frame.h"

using vantrel::ModuleController;

namespace {

constexpr std::string_view kOrigin = "nLINTriggerCondition";
constexpr std::size_t kLinDataBytes = vantrel::kDataBytesPerCondition;

}  // namespace

extern "C" JNIEXPORT jboolean JNICALL Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nLINTriggerCondition(
    JNIEnv* env, jclass /*owner*/, jshort linTriggerType, jshort checksumControl, jint idValue1, jint idValue2,
    jshort idOperator, jshortArray dataValue1, jshortArray dataValue2, jshortArray dataMask, jshort dataOperator,
    jint errorInfoMask) {
    const vantrel::NativeCallLock serialized;
    return vantrel::frame::triggerMethod(kOrigin, [&](ModuleController& controller) {
        vantrel::JavaArrays arrays(env, controller);
        const auto data1 = arrays.shorts(dataValue1, kLinDataBytes);
        const auto data2 = arrays.shorts(dataValue2, kLinDataBytes);
        const auto mask = arrays.shorts(dataMask, kLinDataBytes);

        // The LIN data lives in entries 0 to 7 of the CAN data arrays.
        vantrel::CanTriggerSettings& can = controller.canTriggerSettings;
        std::ranges::copy(data1, can.dataValue1.begin());
        std::ranges::copy(data2, can.dataValue2.begin());
        std::ranges::copy(mask, can.dataMask.begin());
        arrays.releaseAll();

        return controller.programLinTrigger(linTriggerType, checksumControl, idValue1, idValue2, idOperator,
                                            dataOperator, errorInfoMask) != 0;
    });
}

// Stores the values only: no module access, no log line, errorCode untouched.
extern "C" JNIEXPORT jboolean JNICALL Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nSetLINTimingInformation(
    JNIEnv* /*env*/, jclass /*owner*/, jint timing1, jint timing2, jint timing3, jint timing4, jint timing5,
    jint timing6) {
    const vantrel::NativeCallLock serialized;
    if (vantrel::theController == nullptr) {
        return JNI_FALSE;
    }
    vantrel::theController->linTiming = {timing1, timing2, timing3, timing4, timing5, timing6};
    return JNI_TRUE;
}
