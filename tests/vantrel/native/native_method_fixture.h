// A trigger method called through the fake JNI environment, with a log of
// the test's own and, unless a test says otherwise, no module attached: what
// is checked is how the method takes, copies and hands back its arrays.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <jni.h>

#include <array>
#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/d2xx/d2xx_double.h"
#include "tests/support/jni/fake_jni_env.h"
#include "tests/vantrel/native/log_capture.h"
#include "vantrel/native/error_code.h"
#include "vantrel/native/module_controller.h"

namespace native_test {

// How long a Java array argument is and what it holds.
struct ArrayShape {
    jsize length;
    std::size_t elementSize;
};

inline std::unique_ptr<FakeJavaArray> makeArray(ArrayShape shape) {
    return std::make_unique<FakeJavaArray>(shape.length, shape.elementSize);
}

// An array of the shape's kind, one element too short.
inline std::unique_ptr<FakeJavaArray> makeShortArray(ArrayShape shape) {
    return std::make_unique<FakeJavaArray>(shape.length - 1, shape.elementSize);
}

// The array arguments of a native method, indexed by its parameter enum, and
// the order in which the method takes them.
template <class Parameter, std::size_t Count>
class ArrayArguments {
public:
    ArrayArguments(const std::array<ArrayShape, Count>& shapes, const std::array<Parameter, Count>& obtainOrder)
        : obtainOrder_(obtainOrder) {
        for (std::size_t n = 0; n < Count; ++n) {
            arrays_[n] = makeArray(shapes[n]);
        }
    }

    std::unique_ptr<FakeJavaArray>& operator[](Parameter n) { return arrays_[n]; }
    // The handle the method receives: null where the test removed the array.
    jarray handle(Parameter n) const { return arrays_[n] ? arrays_[n]->handle() : nullptr; }

    // The first count arrays in the order the method takes them.
    std::vector<const void*> inObtainOrder(std::size_t count) const {
        std::vector<const void*> result;
        for (std::size_t n = 0; n < count; ++n) {
            result.push_back(arrays_[obtainOrder_[n]]->handle());
        }
        return result;
    }

private:
    std::array<std::unique_ptr<FakeJavaArray>, Count> arrays_;
    std::array<Parameter, Count> obtainOrder_;
};

// One array argument made unusable, and how many arrays the method takes
// before it comes to that one.
template <class Parameter>
struct BadArrayCase {
    Parameter parameter;
    bool null;  // else one element short
    std::size_t obtainedBefore;
    friend void PrintTo(const BadArrayCase& c, std::ostream* out) {
        *out << "parameter index " << c.parameter << (c.null ? " null" : " short");
    }
};

class NativeMethodFixture : public testing::Test {
protected:
    NativeMethodFixture() {
        d2xx_double::reset();
        d2xx_double::setDeviceCount(0);
        vantrel::errorCode = vantrel::kNoError;
    }
    ~NativeMethodFixture() override { d2xx_double::reset(); }

    std::vector<const void*> arraysOf(JniCall call) const { return jni.arraysOf(call); }

    // The arrays were taken and handed back in this order, each without its
    // copy written back (JNI_ABORT: the method only reads them), and no
    // element pointer is left pinned: each went back as it was handed out.
    void expectHandedBackInOrder(const std::vector<const void*>& order) const {
        EXPECT_EQ(arraysOf(JniCall::getElements), order);
        EXPECT_EQ(arraysOf(JniCall::releaseElements), order);
        EXPECT_EQ(jni.wrongPointerReleases, 0);
        for (const JniEvent& event : jni.events) {
            if (event.call == JniCall::releaseElements) {
                EXPECT_EQ(event.mode, JNI_ABORT);
            }
        }
        for (void* slot : controller.pinnedArrays) {
            EXPECT_EQ(slot, nullptr);
        }
    }

    // A call refused for a bad array: whatever it took is handed back, the
    // module is not reached, and the log holds the entry and the error line.
    void expectRefusedWithoutTrace(const std::string& origin) const {
        EXPECT_EQ(arraysOf(JniCall::releaseElements), arraysOf(JniCall::getElements));
        EXPECT_EQ(jni.wrongPointerReleases, 0);
        EXPECT_TRUE(d2xx_double::calls().empty());
        EXPECT_THAT(log.lines(), testing::ElementsAre("Entering ", testing::MatchesRegex(".* :: ERROR  >>" + origin +
                                                                                         "::UnknownError")));
    }

    FakeJniEnv jni;
    LogCapture log;
    vantrel::ModuleController& controller = *vantrel::theController;
};

}  // namespace native_test
