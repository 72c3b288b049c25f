#include <windows.h>

#include "zynlink/optional_d2xx.h"

namespace zynlink::d2xx {
namespace {

// FTDI's FTD2XX.dll exports it by name as well as at an ordinal; only the
// name is the same in every release that has it.
constexpr const char* kSetLatencyTimerName = "FT_SetLatencyTimer";
// The DLL the seven calls are imported from, loaded with the driver.
constexpr const char* kD2xxDll = "FTD2XX.dll";

FT_SetLatencyTimerFunction lookUpSetLatencyTimer() noexcept {
    const HMODULE library = GetModuleHandleA(kD2xxDll);
    if (library == nullptr) {
        return nullptr;
    }
    const FARPROC symbol = GetProcAddress(library, kSetLatencyTimerName);
    // GetProcAddress hands every function out as FARPROC; through the
    // generic function pointer type the cast names the real signature.
    return reinterpret_cast<FT_SetLatencyTimerFunction>(reinterpret_cast<void (*)()>(symbol));
}

}  // namespace

FT_SetLatencyTimerFunction findSetLatencyTimer() noexcept {
    // The D2XX DLL cannot change while the driver is loaded.
    static const FT_SetLatencyTimerFunction found = lookUpSetLatencyTimer();
    return found;
}

}  // namespace zynlink::d2xx
