#include "tests/jni_host/native_library.h"

#include <windows.h>

namespace jni_host {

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

}  // namespace jni_host
