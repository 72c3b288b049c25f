#include <dlfcn.h>

#include "testkit/stand_in.h"

namespace testkit {
namespace {

// Its soname: the loader of HWAccess loads it by its full path, and a
// dlopen of the soname finds what is loaded.
constexpr const char* kDriver = "libZynlink.so";

// One of the driver's D2XX functions, as the dynamic linker bound it: a
// lookup in the driver's handle searches the driver and what it depends on,
// the JVM's local scope being invisible to RTLD_DEFAULT.
void* driversOpen() {
    void* driver = dlopen(kDriver, RTLD_LAZY | RTLD_NOLOAD);
    if (driver == nullptr) {
        return nullptr;
    }
    void* open = dlsym(driver, "FT_Open");
    // Loaded still: the JVM holds the driver.
    dlclose(driver);
    return open;
}

}  // namespace

std::optional<LoadedD2xx> loadedD2xx() {
    void* open = driversOpen();
    Dl_info found{};
    if (open == nullptr || dladdr(open, &found) == 0 || found.dli_fname == nullptr) {
        return std::nullopt;
    }
    LoadedD2xx d2xx{found.dli_fname, nullptr};
    if (void* library = dlopen(found.dli_fname, RTLD_LAZY | RTLD_NOLOAD); library != nullptr) {
        // A function's address comes back as an object pointer.
        d2xx.selectSimulator = reinterpret_cast<ZYN_SelectSimulatorFunction>(dlsym(library, ZYN_SELECT_SIMULATOR_NAME));
        dlclose(library);
    }
    return d2xx;
}

}  // namespace testkit
