// A JNI environment with just the array functions (and ExceptionCheck),
// recording every call, so that the array access can be tested without a JVM. Array handles are
// FakeJavaArray objects; the elements handed out are copies that a release
// with mode 0 writes back, as a copying JVM does, and a release must hand
// back the very pointer it was given.
#pragma once

#include <jni.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace native_test {

enum class JniCall { getLength, getElements, releaseElements, getCritical, releaseCritical, getRegion, setRegion };

struct JniEvent {
    JniCall call;
    const void* array;
    jint mode;
};

class FakeJavaArray {
public:
    FakeJavaArray(jsize length, std::size_t elementSize)
        : length_(length), storage_(static_cast<std::size_t>(length) * elementSize) {}

    jarray handle() { return reinterpret_cast<jarray>(this); }
    template <class Handle>
    Handle as() {
        return reinterpret_cast<Handle>(this);
    }
    static FakeJavaArray& from(jarray array) { return *reinterpret_cast<FakeJavaArray*>(array); }

    template <class Element>
    Element element(std::size_t index) const {
        Element value{};
        std::memcpy(&value, storage_.data() + index * sizeof(Element), sizeof(Element));
        return value;
    }
    template <class Element>
    void setElement(std::size_t index, Element value) {
        std::memcpy(storage_.data() + index * sizeof(Element), &value, sizeof(Element));
    }

    jsize length() const { return length_; }
    std::vector<unsigned char>& storage() { return storage_; }
    std::vector<unsigned char>& copy() { return copy_; }
    // The elements pointer handed out and not yet released, or null.
    const void* handedOut() const { return handedOut_; }
    void setHandedOut(const void* elements) { handedOut_ = elements; }

private:
    jsize length_;
    std::vector<unsigned char> storage_;
    std::vector<unsigned char> copy_;
    const void* handedOut_ = nullptr;
};

class FakeJniEnv {
public:
    FakeJniEnv();
    ~FakeJniEnv();
    FakeJniEnv(const FakeJniEnv&) = delete;
    FakeJniEnv& operator=(const FakeJniEnv&) = delete;

    JNIEnv* env() { return &env_; }
    // True between a critical get that handed out elements and its release.
    bool insideCritical() const;
    // The arrays of the recorded calls of one kind, in call order.
    std::vector<const void*> arraysOf(JniCall call) const;

    std::vector<JniEvent> events;
    bool refuseElements = false;  // Get*ArrayElements and the critical get return null
    int callsInsideCritical = 0;  // JNI calls made between a critical get and its release
    // Releases given another pointer than the one handed out for their array
    // (or one already released); they change nothing.
    int wrongPointerReleases = 0;
    // Region copies past the end of their array; as in a JVM they copy
    // nothing and leave an exception pending, which ExceptionCheck tells.
    bool exceptionPending = false;

private:
    JNINativeInterface_ table_{};
    JNIEnv env_{};
};

}  // namespace native_test
