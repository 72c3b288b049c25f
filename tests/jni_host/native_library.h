// The native library as a JVM sees it: loaded by its path with the
// platform's plain loader (LoadLibrary on Windows, dlopen elsewhere), its
// methods looked up by their undecorated exported names.
#pragma once

#include <string>

namespace jni_host {

class NativeLibrary {
public:
    // Check loaded() afterwards; error() says why it failed.
    explicit NativeLibrary(const std::string& path);
    NativeLibrary(const NativeLibrary&) = delete;
    NativeLibrary& operator=(const NativeLibrary&) = delete;
    // Never unloads: the JVM keeps a native library until it exits.
    ~NativeLibrary() = default;

    bool loaded() const { return handle_ != nullptr; }
    const std::string& error() const { return error_; }

    // The exported function of that name, or null.
    void* find(const std::string& name) const;

private:
    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace jni_host
