#include "tests/support/jni/fake_jni_env.h"

namespace native_test {
namespace {

// Per thread, as a JVM hands every thread a JNIEnv of its own.
thread_local FakeJniEnv* current = nullptr;
thread_local int criticalDepth = 0;

void record(JniCall call, const void* array, jint mode = 0) {
    if (criticalDepth > 0 && call != JniCall::releaseCritical) {
        ++current->callsInsideCritical;
    }
    current->events.push_back({call, array, mode});
}

void* handOut(jarray array) {
    auto& fake = FakeJavaArray::from(array);
    if (current->refuseElements) {
        return nullptr;
    }
    fake.copy() = fake.storage();
    fake.setHandedOut(fake.copy().data());
    return fake.copy().data();
}

// A JVM copies back from, and frees, the pointer it is given: any other than
// the one it handed out for the array corrupts memory. Here such a release
// is counted and changes nothing.
void takeBack(jarray array, const void* elements, jint mode) {
    auto& fake = FakeJavaArray::from(array);
    if (elements == nullptr || elements != fake.handedOut()) {
        ++current->wrongPointerReleases;
        return;
    }
    if (mode == 0 || mode == JNI_COMMIT) {
        fake.storage() = fake.copy();
    }
    if (mode != JNI_COMMIT) {
        fake.setHandedOut(nullptr);
    }
}

jsize JNICALL getArrayLength(JNIEnv*, jarray array) {
    record(JniCall::getLength, array);
    return FakeJavaArray::from(array).length();
}

template <class Element, class Array>
Element* JNICALL getElements(JNIEnv*, Array array, jboolean* isCopy) {
    record(JniCall::getElements, array);
    if (isCopy != nullptr) {
        *isCopy = JNI_TRUE;
    }
    return static_cast<Element*>(handOut(array));
}

template <class Element, class Array>
void JNICALL releaseElements(JNIEnv*, Array array, Element* elements, jint mode) {
    record(JniCall::releaseElements, array, mode);
    takeBack(array, elements, mode);
}

void* JNICALL getCritical(JNIEnv*, jarray array, jboolean* isCopy) {
    record(JniCall::getCritical, array);
    if (isCopy != nullptr) {
        *isCopy = JNI_TRUE;
    }
    void* elements = handOut(array);
    if (elements != nullptr) {
        ++criticalDepth;
    }
    return elements;
}

void JNICALL releaseCritical(JNIEnv*, jarray array, void* elements, jint mode) {
    record(JniCall::releaseCritical, array, mode);
    --criticalDepth;
    takeBack(array, elements, mode);
}

// Whether [start, start + length) lies inside the array; else the JVM's
// ArrayIndexOutOfBoundsException is left pending.
bool inside(jarray array, jsize start, jsize length) {
    const jsize size = FakeJavaArray::from(array).length();
    if (start < 0 || length < 0 || start > size || length > size - start) {
        current->exceptionPending = true;
        return false;
    }
    return true;
}

template <class Element, class Array>
void JNICALL getRegion(JNIEnv*, Array array, jsize start, jsize length, Element* into) {
    record(JniCall::getRegion, array);
    if (inside(array, start, length)) {
        auto& fake = FakeJavaArray::from(array);
        std::memcpy(into, fake.storage().data() + static_cast<std::size_t>(start) * sizeof(Element),
                    static_cast<std::size_t>(length) * sizeof(Element));
    }
}

template <class Element, class Array>
void JNICALL setRegion(JNIEnv*, Array array, jsize start, jsize length, const Element* from) {
    record(JniCall::setRegion, array);
    if (inside(array, start, length)) {
        auto& fake = FakeJavaArray::from(array);
        std::memcpy(fake.storage().data() + static_cast<std::size_t>(start) * sizeof(Element), from,
                    static_cast<std::size_t>(length) * sizeof(Element));
    }
}

jboolean JNICALL exceptionCheck(JNIEnv*) {
    return current->exceptionPending ? JNI_TRUE : JNI_FALSE;
}

}  // namespace

FakeJniEnv::FakeJniEnv() {
    table_.GetArrayLength = &getArrayLength;
    table_.GetBooleanArrayElements = &getElements<jboolean, jbooleanArray>;
    table_.GetShortArrayElements = &getElements<jshort, jshortArray>;
    table_.GetIntArrayElements = &getElements<jint, jintArray>;
    table_.GetLongArrayElements = &getElements<jlong, jlongArray>;
    table_.ReleaseBooleanArrayElements = &releaseElements<jboolean, jbooleanArray>;
    table_.ReleaseShortArrayElements = &releaseElements<jshort, jshortArray>;
    table_.ReleaseIntArrayElements = &releaseElements<jint, jintArray>;
    table_.ReleaseLongArrayElements = &releaseElements<jlong, jlongArray>;
    table_.GetByteArrayRegion = &getRegion<jbyte, jbyteArray>;
    table_.SetByteArrayRegion = &setRegion<jbyte, jbyteArray>;
    table_.ExceptionCheck = &exceptionCheck;
    table_.GetPrimitiveArrayCritical = &getCritical;
    table_.ReleasePrimitiveArrayCritical = &releaseCritical;
    env_.functions = &table_;
    current = this;
    criticalDepth = 0;
}

FakeJniEnv::~FakeJniEnv() {
    current = nullptr;
}

bool FakeJniEnv::insideCritical() const {
    return criticalDepth > 0;
}

std::vector<const void*> FakeJniEnv::arraysOf(JniCall call) const {
    std::vector<const void*> arrays;
    for (const JniEvent& event : events) {
        if (event.call == call) {
            arrays.push_back(event.array);
        }
    }
    return arrays;
}

}  // namespace native_test
