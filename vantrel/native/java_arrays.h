// Access to the elements of the Java arrays a native method receives.
//
// JavaArrays obtains the elements of one array after the other, holds each
// pointer in the next pinnedArrays slot of the controller (the one record of
// it: each release takes its pointer from there), and releases them with
// JNI_ABORT in the order they were obtained, clearing each slot: at
// releaseAll() or, when the work throws, in its destructor. Each obtain first
// checks the array: a null array or one shorter than the elements the method
// copies throws JavaArrayError before anything of it is touched, so a method
// that obtains all its arrays before copying changes no setting; the frame
// (native_frame.h) logs "UnknownError" and returns false.
//
//   vantrel::JavaArrays arrays(env, controller);
//   const auto ids = arrays.shorts(idArray, 6);       // all obtains first ...
//   const auto enabled = arrays.booleans(enabledArray, 6);
//   std::copy(ids.begin(), ids.end(), settings.idOperator.begin());  // ... then copy
//   arrays.releaseAll();
//
// CriticalArray is the GetPrimitiveArrayCritical pair for a short access
// that makes no other JNI call and does not block:
//
//   {
//       vantrel::CriticalIntArray info(env, clockingInfo, 3, controller.pinnedArrays[0],
//                                      vantrel::ArrayUse::fill);
//       info.elements()[1] = actualRate;
//   }  // released here, mode 0 (ArrayUse::read releases with JNI_ABORT)
#pragma once

#include <jni.h>

#include <array>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>

#include "vantrel/native/module_controller.h"

namespace vantrel {

// A Java array that is null, too short, or whose elements the JVM did not hand out.
class JavaArrayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The JNI functions of each element type.
template <class Element>
struct JavaArrayFunctions;

template <>
struct JavaArrayFunctions<jboolean> {
    using Array = jbooleanArray;
    static constexpr auto obtain = &JNIEnv::GetBooleanArrayElements;
    static constexpr auto release = &JNIEnv::ReleaseBooleanArrayElements;
};
template <>
struct JavaArrayFunctions<jshort> {
    using Array = jshortArray;
    static constexpr auto obtain = &JNIEnv::GetShortArrayElements;
    static constexpr auto release = &JNIEnv::ReleaseShortArrayElements;
};
template <>
struct JavaArrayFunctions<jint> {
    using Array = jintArray;
    static constexpr auto obtain = &JNIEnv::GetIntArrayElements;
    static constexpr auto release = &JNIEnv::ReleaseIntArrayElements;
};
template <>
struct JavaArrayFunctions<jlong> {
    using Array = jlongArray;
    static constexpr auto obtain = &JNIEnv::GetLongArrayElements;
    static constexpr auto release = &JNIEnv::ReleaseLongArrayElements;
};

// An array the native method fills hands back its changes and frees any
// copy. An array it only reads is released without copying back: a copy
// written back would undo what another Java thread stored meanwhile.
inline constexpr jint kReleaseCopyBack = 0;
inline constexpr jint kReleaseWithoutCopyBack = JNI_ABORT;

enum class ArrayUse { read, fill };

constexpr jint releaseModeFor(ArrayUse use) noexcept {
    return use == ArrayUse::fill ? kReleaseCopyBack : kReleaseWithoutCopyBack;
}

// Throws JavaArrayError unless array is non-null and holds at least count elements.
inline void requireArrayLength(JNIEnv* env, jarray array, std::size_t count) {
    if (array == nullptr) {
        throw JavaArrayError("Java array is null");
    }
    const jsize length = env->GetArrayLength(array);
    if (length < 0 || static_cast<std::size_t>(length) < count) {
        throw JavaArrayError("Java array holds " + std::to_string(length) + " elements, " + std::to_string(count) +
                             " needed");
    }
}

class JavaArrays {
public:
    JavaArrays(JNIEnv* env, ModuleController& controller) noexcept : env_(env), slots_(controller.pinnedArrays) {}
    ~JavaArrays() { releaseAll(); }
    JavaArrays(const JavaArrays&) = delete;
    JavaArrays& operator=(const JavaArrays&) = delete;

    // The first count elements of array, valid until the release.
    template <class Element>
    std::span<const Element> obtain(typename JavaArrayFunctions<Element>::Array array, std::size_t count) {
        if (held_ == slots_.size()) {
            throw JavaArrayError("more Java arrays than pinned-array slots");
        }
        requireArrayLength(env_, array, count);
        jboolean isCopy = JNI_FALSE;  // requested, never examined
        Element* elements = (env_->*JavaArrayFunctions<Element>::obtain)(array, &isCopy);
        if (elements == nullptr) {
            throw JavaArrayError("Java array elements not available");
        }
        heldArrays_[held_] = {array, &releaseElements<Element>};
        slots_[held_] = elements;
        ++held_;
        return {elements, count};
    }

    std::span<const jboolean> booleans(jbooleanArray array, std::size_t count) {
        return obtain<jboolean>(array, count);
    }
    std::span<const jshort> shorts(jshortArray array, std::size_t count) { return obtain<jshort>(array, count); }
    std::span<const jint> ints(jintArray array, std::size_t count) { return obtain<jint>(array, count); }
    std::span<const jlong> longs(jlongArray array, std::size_t count) { return obtain<jlong>(array, count); }

    // Releases every array obtained so far, first obtained first.
    void releaseAll() noexcept {
        for (std::size_t index = 0; index < held_; ++index) {
            heldArrays_[index].release(env_, heldArrays_[index].array, slots_[index]);
            slots_[index] = nullptr;
        }
        held_ = 0;
    }

private:
    using Release = void (*)(JNIEnv*, jarray, void*);
    struct HeldArray {
        jarray array = nullptr;
        Release release = nullptr;
    };

    template <class Element>
    static void releaseElements(JNIEnv* env, jarray array, void* elements) {
        using Functions = JavaArrayFunctions<Element>;
        (env->*Functions::release)(static_cast<typename Functions::Array>(array), static_cast<Element*>(elements),
                                   kReleaseWithoutCopyBack);
    }

    JNIEnv* env_;
    std::array<void*, kMaxPinnedArrays>& slots_;
    std::array<HeldArray, kMaxPinnedArrays> heldArrays_{};
    std::size_t held_ = 0;
};

// Direct access to a primitive array between GetPrimitiveArrayCritical and
// ReleasePrimitiveArrayCritical. The length is checked before the critical
// region starts; inside it the holder makes no JNI call.
template <class Element>
class CriticalArray {
public:
    CriticalArray(JNIEnv* env, jarray array, std::size_t count, void*& slot, ArrayUse use)
        : env_(env), array_(array), slot_(slot), count_(count), releaseMode_(releaseModeFor(use)) {
        requireArrayLength(env, array, count);
        jboolean isCopy = JNI_FALSE;  // requested, never examined
        void* elements = env->GetPrimitiveArrayCritical(array, &isCopy);
        if (elements == nullptr) {
            throw JavaArrayError("Java array elements not available");
        }
        slot_ = elements;
    }
    ~CriticalArray() {
        env_->ReleasePrimitiveArrayCritical(array_, slot_, releaseMode_);
        slot_ = nullptr;
    }
    CriticalArray(const CriticalArray&) = delete;
    CriticalArray& operator=(const CriticalArray&) = delete;

    std::span<Element> elements() const noexcept { return {static_cast<Element*>(slot_), count_}; }

private:
    JNIEnv* env_;
    jarray array_;
    void*& slot_;
    std::size_t count_;
    jint releaseMode_;
};

using CriticalIntArray = CriticalArray<jint>;

}  // namespace vantrel
