/*
 * Wraps the platform's loader calls: the constructor keeps either a handle or an error text, and
 * find() needs the handle of a successful load.
 */
#include "tests/jni_host/native_library.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace jni_host {

#if defined(_WIN32)

NativeLibrary::NativeLibrary(const std::string& path) {
    HMODULE module = ::LoadLibraryA(path.c_str());
    if (module == nullptr) {
        error_ = "LoadLibrary failed with error " + std::to_string(::GetLastError());
    }
    handle_ = module;
}

void* NativeLibrary::find(const std::string& name) const {
    // GetProcAddress hands every export out as the same function type.
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(handle_), name.c_str()));
}

#else

// RTLD_NOW resolves undefined symbols during the load, so a missing function fails here and not at
// its first call.
NativeLibrary::NativeLibrary(const std::string& path) : handle_(::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (handle_ == nullptr) {
        error_ = ::dlerror();
    }
}

void* NativeLibrary::find(const std::string& name) const { return ::dlsym(handle_, name.c_str()); }

#endif

}  // namespace jni_host
