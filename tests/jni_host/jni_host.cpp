// jni_host: loads the native library the way the JVM does, finds its twelve
// methods by their exported names, and runs the steps of the Java demo
// through a fake JNI environment against whatever module the D2XX library
// reaches (the simulated module, for the tests). It prints one line per
// call and exits 0 when every call gave what a working module gives. The
// running timer is not read, so that two runs write the same log.
//
//   jni_host [--load-first DEPENDENCY]... [--select-simulator HELPER VALUE] LIBRARY
//
// --load-first loads a library by its path before LIBRARY, as HWAccess does
// with the libraries its jar carries: Windows then takes the loaded
// Zynlink.dll for Vantrel.dll's import, wherever the two lie.
// --select-simulator does what the test kit does once LIBRARY is loaded: it
// loads the kit's JNI helper HELPER and names the simulated module VALUE
// through it to the D2XX library the driver uses.
#include <jni.h>

#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "tests/jni_host/native_library.h"
#include "tests/support/jni/fake_jni_env.h"
#include "tests/support/jni/native_methods.h"

namespace {

using native_test::FakeJavaArray;
using native_test::FakeJniEnv;

constexpr int kExitUnexpected = 1;
constexpr int kExitNoLibrary = 2;

constexpr jint kBitRate = 500'000;
constexpr jint kQuantaAtBitRate = 40;
constexpr jshort kFrameWithIdentifier = 2;
constexpr jshort kStandardFrame = 1;
constexpr jint kIdentifier = 0x123;
constexpr jshort kOperatorEqual = 1;
constexpr jshort kOperatorRange = 7;
constexpr jshort kDlc = 8;
constexpr jshort kBusProtocol = 1;
constexpr jint kSamplePointLocation = 70;
constexpr jshort kSyncJumpWidth = 1;
constexpr jint kHardwareInfoSelectors = 5;
constexpr jshort kLinIdentifier = 1;
constexpr jshort kLinChecksumControl = 1;
constexpr jint kLinIdLow = 0x10;
constexpr jint kLinIdHigh = 0x20;
constexpr jint kLinTiming[] = {1000, 19'200, 13, 2, 40, 100};
constexpr jsize kDataBytes = 8;

#define HWACCESS_METHOD(name) Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_##name

// The twelve methods, one table for their pointers and their lookup.
#define HWACCESS_METHODS(method)                                                                            \
    method(nConnectToHW) method(nStartFSM) method(nStopFSM) method(nStartLINFSM) method(nGetNumberOfQuanta) \
        method(nReadTimerCounterValue) method(nReadHardwareInfo) method(nNormalTriggerCondition)            \
            method(nLogicalTriggerCondition) method(nAdvancedTriggerCondition) method(nLINTriggerCondition) \
                method(nSetLINTimingInformation)

// The methods as the library exports them.
struct Methods {
// NOLINTNEXTLINE(bugprone-macro-parentheses): name is a declarator here, which takes no parentheses
#define HWACCESS_POINTER(name) decltype(&HWACCESS_METHOD(name)) name = nullptr;
    HWACCESS_METHODS(HWACCESS_POINTER)
#undef HWACCESS_POINTER
};

// Looks every method up by its plain name, as the JVM does; false, with
// the missing names on stderr, unless all twelve are there.
bool findMethods(const jni_host::NativeLibrary& library, Methods& methods) {
    bool all = true;
    auto bind = [&](auto& method, const char* name) {
        const std::string symbol = std::string{"Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_"} + name;
        void* address = library.find(symbol);
        if (address == nullptr) {
            std::cerr << "jni_host: the library does not export " << symbol << '\n';
            all = false;
        }
        // An exported function, converted back to its own type.
        method = reinterpret_cast<std::remove_reference_t<decltype(method)>>(address);
    };
#define HWACCESS_BIND(name) bind(methods.name, #name);
    HWACCESS_METHODS(HWACCESS_BIND)
#undef HWACCESS_BIND
    return all;
}

class Steps {
public:
    explicit Steps(const Methods& methods) : m_(methods) {}

    int run() {
        expectTrue("nConnectToHW()", m_.nConnectToHW(env(), nullptr));
        for (jint selector = 1; selector <= kHardwareInfoSelectors; ++selector) {
            const jint value = m_.nReadHardwareInfo(env(), nullptr, selector);
            report("nReadHardwareInfo(" + std::to_string(selector) + ")", std::to_string(value), value >= 0);
        }
        clocking();
        normalTrigger();
        expectTrue("nStartFSM()", m_.nStartFSM(env(), nullptr));
        linTrigger();
        expectTrue("nStopFSM()", m_.nStopFSM(env(), nullptr));
        expectTrue("nStartLINFSM()", m_.nStartLINFSM(env(), nullptr));
        return failures_ == 0 ? 0 : kExitUnexpected;
    }

private:
    JNIEnv* env() { return jni_.env(); }

    void report(const std::string& call, const std::string& result, bool asExpected) {
        std::cout << call << " = " << result << (asExpected ? "" : "   UNEXPECTED") << '\n';
        failures_ += asExpected ? 0 : 1;
    }
    void expectTrue(const std::string& call, jboolean result) {
        report(call, result == JNI_TRUE ? "true" : "false", result == JNI_TRUE);
    }

    void clocking() {
        FakeJavaArray info(3, sizeof(jint));
        info.setElement<jint>(0, kBitRate);
        const jboolean done = m_.nGetNumberOfQuanta(env(), nullptr, info.as<jintArray>());
        const jint actual = info.element<jint>(1);
        const jint quanta = info.element<jint>(2);
        report("nGetNumberOfQuanta({500000, 0, 0})",
               std::string{done == JNI_TRUE ? "true" : "false"} + ", {" + std::to_string(info.element<jint>(0)) + ", " +
                   std::to_string(actual) + ", " + std::to_string(quanta) + "}",
               done == JNI_TRUE && actual == kBitRate && quanta == kQuantaAtBitRate);
    }

    void normalTrigger() {
        FakeJavaArray value1(kDataBytes, sizeof(jshort));
        FakeJavaArray value2(kDataBytes, sizeof(jshort));
        FakeJavaArray mask(kDataBytes, sizeof(jshort));
        expectTrue("nNormalTriggerCondition(frame with identifier, standard, id 0x123)",
                   m_.nNormalTriggerCondition(env(), nullptr, kFrameWithIdentifier, kStandardFrame, JNI_TRUE,
                                              kIdentifier, 0, kOperatorEqual, value1.as<jshortArray>(),
                                              value2.as<jshortArray>(), mask.as<jshortArray>(), kOperatorEqual, kDlc,
                                              kBusProtocol, kSamplePointLocation, kSyncJumpWidth, JNI_TRUE));
    }

    void linTrigger() {
        expectTrue("nSetLINTimingInformation(1000, 19200, 13, 2, 40, 100)",
                   m_.nSetLINTimingInformation(env(), nullptr, kLinTiming[0], kLinTiming[1], kLinTiming[2],
                                               kLinTiming[3], kLinTiming[4], kLinTiming[5]));
        FakeJavaArray value1(kDataBytes, sizeof(jshort));
        FakeJavaArray value2(kDataBytes, sizeof(jshort));
        FakeJavaArray mask(kDataBytes, sizeof(jshort));
        expectTrue("nLINTriggerCondition(identifier, checksum control 1, 0x10 to 0x20)",
                   m_.nLINTriggerCondition(env(), nullptr, kLinIdentifier, kLinChecksumControl, kLinIdLow, kLinIdHigh,
                                           kOperatorRange, value1.as<jshortArray>(), value2.as<jshortArray>(),
                                           mask.as<jshortArray>(), kOperatorEqual, 0));
    }

    const Methods& m_;
    FakeJniEnv jni_;
    int failures_ = 0;
};

// The test kit's StandIn.select through its helper, with value's bytes in
// a Java array; false with the reason on stderr unless it selected.
bool selectSimulator(const std::string& helperPath, const std::string& value) {
    const jni_host::NativeLibrary helper(helperPath);
    if (!helper.loaded()) {
        std::cerr << "jni_host: cannot load " << helperPath << ": " << helper.error() << '\n';
        return false;
    }
    using Select = jint(JNICALL*)(JNIEnv*, jclass, jbyteArray);
    void* address = helper.find("Java_orvex_apps_dso_dravik_testkit_StandIn_select");
    if (address == nullptr) {
        std::cerr << "jni_host: " << helperPath << " has no StandIn.select\n";
        return false;
    }
    FakeJniEnv jni;
    FakeJavaArray bytes(static_cast<jsize>(value.size()), 1);
    for (std::size_t n = 0; n < value.size(); ++n) {
        bytes.setElement<char>(n, value[n]);
    }
    // An exported function, converted back to its own type.
    const jint selected = reinterpret_cast<Select>(address)(jni.env(), nullptr, bytes.as<jbyteArray>());
    if (selected != 0) {
        std::cerr << "jni_host: the helper did not select the simulated module: " << selected << '\n';
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string usage =
        "usage: jni_host [--load-first DEPENDENCY]... [--select-simulator HELPER VALUE] LIBRARY\n";
    std::vector<std::string> dependencies;
    std::vector<std::string> selection;
    int next = 1;
    for (; next + 1 < argc && std::string{argv[next]} == "--load-first"; next += 2) {
        dependencies.emplace_back(argv[next + 1]);
    }
    if (next + 2 < argc && std::string{argv[next]} == "--select-simulator") {
        selection = {argv[next + 1], argv[next + 2]};
        next += 3;
    }
    if (argc - next != 1) {
        std::cerr << usage;
        return kExitNoLibrary;
    }
    // Loaded for good: the JVM never unloads a library either.
    std::vector<std::unique_ptr<jni_host::NativeLibrary>> loadedFirst;
    for (const std::string& dependency : dependencies) {
        loadedFirst.push_back(std::make_unique<jni_host::NativeLibrary>(dependency));
        if (!loadedFirst.back()->loaded()) {
            std::cerr << "jni_host: cannot load " << dependency << ": " << loadedFirst.back()->error() << '\n';
            return kExitNoLibrary;
        }
    }
    const jni_host::NativeLibrary library(argv[next]);
    if (!library.loaded()) {
        std::cerr << "jni_host: cannot load " << argv[next] << ": " << library.error() << '\n';
        return kExitNoLibrary;
    }
    Methods methods{};
    if (!findMethods(library, methods)) {
        return kExitNoLibrary;
    }
    if (!selection.empty() && !selectSimulator(selection[0], selection[1])) {
        return kExitNoLibrary;
    }
    return Steps(methods).run();
}
