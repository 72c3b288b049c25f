// The whole stack for zynctl's tests: the zynsim program on private sockets,
// the shipped libVantrel.so (loaded as the JVM loads it, its methods called
// through a fake JNI environment), and the zynctl program run against the
// same simulated module or against the library's log.
#pragma once

#include <jni.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/files/temp_directory.h"
#include "tests/support/process/program_run.h"
#include "tests/support/jni/fake_jni_env.h"
#include "tests/support/process/zynsim_process.h"

namespace zynctl_test {

using Bytes = std::array<jshort, 8>;

struct BusSettings {
    jshort busProtocol = 1;
    jint samplePointLocation = 70;
    jshort syncJumpWidth = 1;
    bool ackEnable = true;
};

// One CAN condition, as the Java side passes it.
struct CanCondition {
    jshort kind = 18;
    jshort frameFormat = 1;
    bool idEnabled = false;
    jint idValue1 = 0;
    jint idValue2 = 0;
    jshort idOperator = 1;
    Bytes dataValue1{};
    Bytes dataValue2{};
    Bytes dataMask{};
    jshort dataOperator = 1;
    jshort dlc = 0;
};

// One phrase of an Advanced program: its condition, timer and counter
// values and three action codes (14: no action).
struct AdvancedPhrase {
    CanCondition condition;
    jlong timer0 = 0;
    jlong timer1 = 0;
    jlong counter0 = 0;
    jlong counter1 = 0;
    jshort timerCounterOperator = 1;
    std::array<jshort, 3> actions{14, 14, 14};
};

struct LinProgram {
    jshort type = 1;
    jshort checksumControl = 0;
    jint idValue1 = 0;
    jint idValue2 = 0;
    jshort idOperator = 1;
    Bytes dataValue1{};
    Bytes dataValue2{};
    Bytes dataMask{};
    jshort dataOperator = 1;
    jint errorInfoMask = 0;
    std::array<jint, 6> timing{};
};

using ProgramRun = test_support::ProgramRun;

class ModuleStack {
public:
    // The one stack of this test process: the library is loaded once.
    static ModuleStack& instance();

    // Power-on state for the module, an empty log.
    void reset();
    // Sets a module field through zynsim's control socket.
    void poke(std::uint32_t address, std::uint32_t width, std::uint64_t value);
    // Any request of zynsim's control socket, such as a fault.
    void control(const std::string& request);

    bool normal(const CanCondition& condition, const BusSettings& bus);
    bool logical(const std::array<CanCondition, 3>& conditions, const BusSettings& bus);
    bool advanced(const std::array<AdvancedPhrase, 6>& phrases, const BusSettings& bus);
    bool lin(const LinProgram& program);
    // The Normal method given data arrays of dataLength elements (it takes 8).
    bool normalWithDataLength(const CanCondition& condition, const BusSettings& bus, jsize dataLength);
    bool connect();
    bool startFsm();
    bool stopFsm();
    bool startLinFsm();
    // The clocking query with a clockingInfo array of `length` elements (it takes 3).
    bool quanta(jint bitRate, jsize length = 3);
    jlong readTimerCounter(jint selector);
    jint readHardwareInfo(jint selector);

    const std::string& logPath() const { return logPath_; }
    void clearLog() const;

    ProgramRun zynctl(const std::vector<std::string>& arguments) const;

private:
    ModuleStack();

    test_support::TempDirectory directory_{"zynctl-stack"};  // removed last, at exit
    std::string moduleSocket_;
    std::string controlSocket_;
    std::string logPath_;
    std::unique_ptr<zynsim_test::ZynsimProcess> zynsim_;
    void* library_ = nullptr;
    native_test::FakeJniEnv jni_;
};

}  // namespace zynctl_test
