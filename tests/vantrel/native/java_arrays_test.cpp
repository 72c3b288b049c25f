// Obtaining and releasing Java array elements, against a recording JNI environment.
#include "vantrel/native/java_arrays.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/jni/fake_jni_env.h"

namespace {

using native_test::FakeJavaArray;
using native_test::JniCall;
using native_test::JniEvent;
using testing::ElementsAre;
using testing::Field;

// The arrays a method only reads go back without their copy (JNI_ABORT);
// the one a method fills goes back with mode 0.
auto event(JniCall call, FakeJavaArray& array, jint mode = JNI_ABORT) {
    return testing::AllOf(Field(&JniEvent::call, call), Field(&JniEvent::array, array.handle()),
                          Field(&JniEvent::mode, mode));
}

class JavaArraysTest : public testing::Test {
protected:
    native_test::FakeJniEnv jni;
    vantrel::ModuleController controller;
    FakeJavaArray shorts{8, sizeof(jshort)};
    FakeJavaArray booleans{6, sizeof(jboolean)};
    FakeJavaArray longs{6, sizeof(jlong)};
};

// Each array goes back with the pointer its obtain gave, taken from the slot
// it was held in, first obtained first, and its slot is cleared. A release
// that missed a slot would leave its array pinned and its slot set; one given
// another slot's pointer would have the JVM free memory it never handed out
// for that array.
TEST_F(JavaArraysTest, EachArrayGoesBackWithItsOwnPointerInObtainOrder) {
    shorts.setElement<jshort>(7, jshort{-3});
    longs.setElement<jlong>(5, jlong{1} << 40);
    {
        vantrel::JavaArrays arrays(jni.env(), controller);
        const auto first = arrays.shorts(shorts.as<jshortArray>(), 8);
        arrays.booleans(booleans.as<jbooleanArray>(), 6);
        const auto third = arrays.longs(longs.as<jlongArray>(), 6);
        EXPECT_EQ(first.size(), 8U);
        EXPECT_EQ(first[7], -3);
        EXPECT_EQ(third[5], jlong{1} << 40);
        jni.events.clear();
        arrays.releaseAll();
        EXPECT_EQ(jni.wrongPointerReleases, 0);
        for (const FakeJavaArray* array : {&shorts, &booleans, &longs}) {
            EXPECT_EQ(array->handedOut(), nullptr) << "an array is still pinned";
        }
        for (void* slot : controller.pinnedArrays) {
            EXPECT_EQ(slot, nullptr);
        }
    }
    EXPECT_THAT(jni.events,
                ElementsAre(event(JniCall::releaseElements, shorts), event(JniCall::releaseElements, booleans),
                            event(JniCall::releaseElements, longs)));
}

// Another Java thread stores into an array while the call holds its copy: the
// release must not write the stale copy back over that store.
TEST_F(JavaArraysTest, AReadArrayKeepsWhatAnotherThreadStoredMeanwhile) {
    shorts.setElement<jshort>(0, jshort{1});
    {
        vantrel::JavaArrays arrays(jni.env(), controller);
        EXPECT_EQ(arrays.shorts(shorts.as<jshortArray>(), 8)[0], 1);
        shorts.setElement<jshort>(0, jshort{2});
    }
    EXPECT_EQ(shorts.element<jshort>(0), 2);

    FakeJavaArray info{3, sizeof(jint)};
    {
        const vantrel::CriticalIntArray access(jni.env(), info.handle(), 3, controller.pinnedArrays[0],
                                               vantrel::ArrayUse::read);
        info.setElement<jint>(0, 500000);
    }
    EXPECT_EQ(info.element<jint>(0), 500000);
    EXPECT_THAT(jni.events.back(), event(JniCall::releaseCritical, info, JNI_ABORT));
}

TEST_F(JavaArraysTest, WorkThatThrowsStillReleasesEveryArrayInObtainOrder) {
    EXPECT_THROW(
        {
            vantrel::JavaArrays arrays(jni.env(), controller);
            arrays.shorts(shorts.as<jshortArray>(), 8);
            arrays.longs(longs.as<jlongArray>(), 6);
            jni.events.clear();
            throw std::runtime_error("copy failed");
        },
        std::runtime_error);
    EXPECT_THAT(jni.events,
                ElementsAre(event(JniCall::releaseElements, shorts), event(JniCall::releaseElements, longs)));
    EXPECT_EQ(jni.wrongPointerReleases, 0);
    EXPECT_EQ(controller.pinnedArrays[0], nullptr);
    EXPECT_EQ(controller.pinnedArrays[1], nullptr);
}

// A short array, a null one, and elements the JVM does not hand out: each
// fails before its own elements are obtained, and what came before is released.
TEST_F(JavaArraysTest, RefusedArrayFailsAfterReleasingThoseObtainedBefore) {
    FakeJavaArray tooShort{7, sizeof(jshort)};
    struct Case {
        const char* what;
        jshortArray array;
        bool refuse;
    };
    for (const Case& c : {Case{"short", tooShort.as<jshortArray>(), false}, Case{"null", nullptr, false},
                          Case{"refused", shorts.as<jshortArray>(), true}}) {
        SCOPED_TRACE(c.what);
        jni.events.clear();
        jni.refuseElements = false;
        {
            vantrel::JavaArrays arrays(jni.env(), controller);
            arrays.booleans(booleans.as<jbooleanArray>(), 6);
            jni.refuseElements = c.refuse;
            EXPECT_THROW(arrays.shorts(c.array, 8), vantrel::JavaArrayError);
        }
        ASSERT_FALSE(jni.events.empty());
        EXPECT_THAT(jni.events.back(), event(JniCall::releaseElements, booleans));
        int obtained = 0;
        for (const JniEvent& e : jni.events) {
            obtained += e.call == JniCall::getElements && e.array != booleans.handle() ? 1 : 0;
        }
        EXPECT_EQ(obtained, c.refuse ? 1 : 0);
        EXPECT_EQ(jni.wrongPointerReleases, 0);
        EXPECT_EQ(controller.pinnedArrays[0], nullptr);
        EXPECT_EQ(controller.pinnedArrays[1], nullptr);
    }
}

TEST_F(JavaArraysTest, CriticalAccessChecksLengthFirstAndAFilledArrayCopiesBackWithModeZero) {
    FakeJavaArray info{3, sizeof(jint)};
    {
        vantrel::CriticalIntArray access(jni.env(), info.handle(), 3, controller.pinnedArrays[0],
                                         vantrel::ArrayUse::fill);
        EXPECT_NE(controller.pinnedArrays[0], nullptr);
        access.elements()[2] = 40;
    }
    EXPECT_EQ(controller.pinnedArrays[0], nullptr);
    EXPECT_EQ(jni.wrongPointerReleases, 0);
    EXPECT_EQ(info.element<jint>(2), 40);
    EXPECT_EQ(jni.callsInsideCritical, 0);
    EXPECT_THAT(jni.events,
                ElementsAre(Field(&JniEvent::call, JniCall::getLength), event(JniCall::getCritical, info, 0),
                            event(JniCall::releaseCritical, info, 0)));

    FakeJavaArray tooShort{2, sizeof(jint)};
    jni.events.clear();
    EXPECT_THROW(
        vantrel::CriticalIntArray(jni.env(), tooShort.handle(), 3, controller.pinnedArrays[0], vantrel::ArrayUse::fill),
        vantrel::JavaArrayError);
    EXPECT_THAT(jni.events, ElementsAre(Field(&JniEvent::call, JniCall::getLength)));
}

}  // namespace
