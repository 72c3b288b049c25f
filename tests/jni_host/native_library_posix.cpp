#include "tests/jni_host/native_library.h"

#include <dlfcn.h>

namespace jni_host {

NativeLibrary::NativeLibrary(const std::string& path) : handle_(::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (handle_ == nullptr) {
        error_ = ::dlerror();
    }
}

void* NativeLibrary::find(const std::string& name) const {
    return ::dlsym(handle_, name.c_str());
}

}  // namespace jni_host
