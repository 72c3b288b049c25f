// nConnectToHW: opens the link to the module and leaves it open.
#include <jni.h>

#ifdef ZYN_HWACCESS_NATIVE_HEADER
#include "orvex_apps_dso_dravik_hwcontrol_HWAccess.h"
#endif

#include "vantrel/native/error_code.h"
#include "vantrel/native/module_controller.h"
#include "vantrel/native/native_call_lock.h"
#include "vantrel/native/native_frame.h"

using vantrel::ModuleController;

extern "C" JNIEXPORT jboolean JNICALL Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nConnectToHW(JNIEnv* /*env*/,
                                                                                                 jclass /*owner*/) {
    const vantrel::NativeCallLock serialized;
    vantrel::errorCode = vantrel::kNoError;
    return vantrel::frame::loggedMethod(vantrel::frame::kConnectOrigin, [](ModuleController& controller) {
        if (controller.connectToHardware()) {
            return true;
        }
        vantrel::errorCode = vantrel::kConnectFailed;
        return false;
    });
}
