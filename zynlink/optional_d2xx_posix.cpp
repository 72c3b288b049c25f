#include <dlfcn.h>

#include "zynlink/optional_d2xx.h"

namespace zynlink::d2xx {
namespace {

constexpr const char* kSetLatencyTimerName = "FT_SetLatencyTimer";

// The library that defines FT_Open, as the dynamic linker bound it for the
// driver. The JVM loads the driver, and with it the D2XX library, into a
// local scope that dlsym(RTLD_DEFAULT) does not search: ask that library
// itself. When FT_Open lies in the program (a D2XX library linked in
// statically), the program's own scope is the one to search.
void* libraryServingOpen() noexcept {
    Dl_info found{};
    // A function's address as an object pointer, as dladdr takes it.
    if (dladdr(reinterpret_cast<void*>(&FT_Open), &found) != 0 && found.dli_fname != nullptr) {
        if (void* library = dlopen(found.dli_fname, RTLD_LAZY | RTLD_NOLOAD); library != nullptr) {
            return library;
        }
    }
    return dlopen(nullptr, RTLD_LAZY);
}

FT_SetLatencyTimerFunction lookUpSetLatencyTimer() noexcept {
    void* library = libraryServingOpen();
    if (library == nullptr) {
        return nullptr;
    }
    void* symbol = dlsym(library, kSetLatencyTimerName);
    // The library stays loaded after this: the driver itself needs it.
    dlclose(library);
    return reinterpret_cast<FT_SetLatencyTimerFunction>(symbol);
}

}  // namespace

FT_SetLatencyTimerFunction findSetLatencyTimer() noexcept {
    // The D2XX library cannot change while the driver is loaded.
    static const FT_SetLatencyTimerFunction found = lookUpSetLatencyTimer();
    return found;
}

}  // namespace zynlink::d2xx
