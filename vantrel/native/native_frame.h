// The call frames of the native methods: whatever a method's work throws is
// caught here, logged where the method's frame logs, and turned into the
// method's failure result. No C++ exception crosses into the JVM.
//
// How a native method uses it:
//
//   JNIEXPORT jboolean JNICALL
//   Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nLINTriggerCondition(JNIEnv* env, jclass, ...) {
//       return vantrel::frame::triggerMethod("nLINTriggerCondition",
//                                            [&](vantrel::ModuleController& controller) {
//           vantrel::JavaArrays arrays(env, controller);
//           const auto values = arrays.shorts(valueArray, 8);  // throws when too short
//           ...                                                // copy into the settings
//           arrays.releaseAll();
//           return controller.programLinTrigger(...) != 0;
//       });
//   }
//
//   return vantrel::frame::runControlMethod([](vantrel::ModuleController& controller) {
//       return controller.restartTriggerFsm();
//   });
//
//   return vantrel::frame::silentMethod(jlong{-1}, [&](vantrel::ModuleController& controller) {
//       return jlong{controller.readTimerCounter(selector)};
//   });
#pragma once

#include <jni.h>

#include <stdexcept>
#include <string_view>
#include <utility>

#include "vantrel/log/log_texts.h"
#include "vantrel/log/log_writer.h"
#include "vantrel/native/error_code.h"
#include "vantrel/native/module_controller.h"

namespace vantrel::frame {

inline constexpr std::string_view kUnknownErrorText = "UnknownError";
// nStartFSM, nStopFSM and nStartLINFSM share one origin.
inline constexpr std::string_view kRunControlOrigin = "startFSM";
inline constexpr std::string_view kConnectOrigin = "ConnectToHW";

// The controller could not be created when the library loaded.
class MissingController : public std::runtime_error {
public:
    MissingController() : std::runtime_error("the module controller was not created at load") {}
};

inline ModuleController& requireController() {
    if (theController == nullptr) {
        throw MissingController();
    }
    return *theController;
}

// The catch-all's line. Writing it must not throw out of a catch handler.
inline void logUnknownError(std::string_view origin) noexcept {
    try {
        logMessage(origin, kUnknownErrorText, LogKind::error);
    } catch (...) {
        // Nothing is left to report to: the line is dropped like any unwritable one.
    }
}

inline jboolean toJboolean(bool value) noexcept {
    return value ? JNI_TRUE : JNI_FALSE;
}

// The four trigger methods: entry line, errorCode cleared, the work, and on
// any exception the error line under the method's name. errorCode keeps
// whatever value it had when the exception occurred.
template <class Work>
jboolean triggerMethod(std::string_view origin, Work&& work) noexcept {
    try {
        logMessage(origin, kEnteringText, LogKind::plain);
        errorCode = kNoError;
        return toJboolean(std::forward<Work>(work)(requireController()));
    } catch (...) {
        logUnknownError(origin);
        return JNI_FALSE;
    }
}

// nConnectToHW and nGetNumberOfQuanta: no entry line; any exception becomes
// the error line under origin and false.
template <class Work>
jboolean loggedMethod(std::string_view origin, Work&& work) noexcept {
    try {
        return toJboolean(std::forward<Work>(work)(requireController()));
    } catch (...) {
        logUnknownError(origin);
        return JNI_FALSE;
    }
}

// nStartFSM, nStopFSM, nStartLINFSM: false without a line when there is no
// controller, otherwise as loggedMethod under "startFSM".
template <class Work>
jboolean runControlMethod(Work&& work) noexcept {
    if (theController == nullptr) {
        return JNI_FALSE;
    }
    return loggedMethod(kRunControlOrigin, std::forward<Work>(work));
}

// nReadTimerCounterValue and nReadHardwareInfo: any exception becomes the
// failure value, with no log line.
template <class Result, class Work>
Result silentMethod(Result failure, Work&& work) noexcept {
    try {
        return static_cast<Result>(std::forward<Work>(work)(requireController()));
    } catch (...) {
        return failure;
    }
}

}  // namespace vantrel::frame
