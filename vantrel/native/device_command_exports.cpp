// The native methods of the short device commands.
#include <jni.h>

#ifdef ZYN_HWACCESS_NATIVE_HEADER
#include "orvex_apps_dso_dravik_hwcontrol_HWAccess.h"
#endif

#include <cstddef>

#include "vantrel/native/java_arrays.h"
#include "vantrel/native/module_controller.h"
#include "vantrel/native/native_call_lock.h"
#include "vantrel/native/native_frame.h"

using vantrel::ModuleController;

namespace {

constexpr std::string_view kQuantaOrigin = "nGetNumberOfQuanta";
// clockingInfo: requested rate in, actual rate and quanta per bit out.
constexpr std::size_t kClockingInfoLength = 3;
constexpr std::size_t kRequestedRateIndex = 0;
constexpr std::size_t kActualRateIndex = 1;
constexpr std::size_t kQuantaIndex = 2;
constexpr std::size_t kClockingInfoSlot = 0;

}  // namespace

extern "C" JNIEXPORT jboolean JNICALL Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nStartFSM(JNIEnv* /*env*/,
                                                                                              jclass /*owner*/) {
    const vantrel::NativeCallLock serialized;
    return vantrel::frame::runControlMethod(
        [](ModuleController& controller) { return controller.restartTriggerFsm(); });
}

// The same restart as nStartFSM: the machine is stopped and started again.
extern "C" JNIEXPORT jboolean JNICALL Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nStopFSM(JNIEnv* /*env*/,
                                                                                             jclass /*owner*/) {
    const vantrel::NativeCallLock serialized;
    return vantrel::frame::runControlMethod(
        [](ModuleController& controller) { return controller.restartTriggerFsm(); });
}

extern "C" JNIEXPORT jboolean JNICALL Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nStartLINFSM(JNIEnv* /*env*/,
                                                                                                 jclass /*owner*/) {
    const vantrel::NativeCallLock serialized;
    return vantrel::frame::runControlMethod([](ModuleController& controller) { return controller.restartLinFsm(); });
}

// The array is held critically only for the two short copies, never across
// the query and its pause of 2 to 3 seconds.
extern "C" JNIEXPORT jboolean JNICALL Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nGetNumberOfQuanta(
    JNIEnv* env, jclass /*owner*/, jintArray clockingInfo) {
    const vantrel::NativeCallLock serialized;
    return vantrel::frame::loggedMethod(kQuantaOrigin, [env, clockingInfo](ModuleController& controller) {
        {
            const vantrel::CriticalIntArray info(env, clockingInfo, kClockingInfoLength,
                                                 controller.pinnedArrays[kClockingInfoSlot], vantrel::ArrayUse::read);
            controller.requestedBitRate = info.elements()[kRequestedRateIndex];
        }
        const bool queried = controller.getNumberOfQuanta();
        {
            const vantrel::CriticalIntArray info(env, clockingInfo, kClockingInfoLength,
                                                 controller.pinnedArrays[kClockingInfoSlot], vantrel::ArrayUse::fill);
            info.elements()[kActualRateIndex] = controller.actualBitRate;
            info.elements()[kQuantaIndex] = controller.quantaPerBit;
        }
        return queried;
    });
}

extern "C" JNIEXPORT jlong JNICALL
Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nReadTimerCounterValue(JNIEnv* /*env*/, jclass /*owner*/, jint selector) {
    const vantrel::NativeCallLock serialized;
    return vantrel::frame::silentMethod(
        jlong{-1}, [selector](ModuleController& controller) { return controller.readTimerCounter(selector); });
}

extern "C" JNIEXPORT jint JNICALL Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nReadHardwareInfo(JNIEnv* /*env*/,
                                                                                                  jclass /*owner*/,
                                                                                                  jint selector) {
    const vantrel::NativeCallLock serialized;
    return vantrel::frame::silentMethod(
        jint{-1}, [selector](ModuleController& controller) { return controller.readHardwareInfo(selector); });
}
