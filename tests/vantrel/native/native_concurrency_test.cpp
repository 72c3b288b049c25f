// Several threads call the native methods, and the driver directly, at the
// same time, the way an application that ignores the one-call-at-a-time
// contract does. Every call must give what it gives alone, against the
// zynsim program over the real stand-in; under ThreadSanitizer the run
// must also show no data race.
#include <gtest/gtest.h>
#include <jni.h>
#include <stdlib.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/files/temp_directory.h"
#include "tests/support/jni/fake_jni_env.h"
#include "tests/support/jni/native_methods.h"
#include "tests/support/process/zynsim_process.h"
#include "zynlink/zynlink.h"

namespace {

constexpr int kThreads = 4;
constexpr int kRounds = 50;
constexpr jint kSerialNumberSelector = 1;
constexpr std::chrono::microseconds kDriverPause{200};

// The results of one round of calls, compared as a whole.
using Results = std::vector<std::int64_t>;

// One round: a trigger with arrays and the short commands.
Results oneRound() {
    native_test::FakeJniEnv env;
    native_test::FakeJavaArray value1(8, sizeof(jshort));
    native_test::FakeJavaArray value2(8, sizeof(jshort));
    native_test::FakeJavaArray mask(8, sizeof(jshort));
    Results results;
    results.push_back(Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nNormalTriggerCondition(
        env.env(), nullptr, 2, 1, JNI_TRUE, 0x123, 0, 1, value1.as<jshortArray>(), value2.as<jshortArray>(),
        mask.as<jshortArray>(), 1, 0, 1, 70, -2, JNI_TRUE));
    results.push_back(
        Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nSetLINTimingInformation(env.env(), nullptr, 1, 2, 3, 4, 5, 6));
    results.push_back(Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nStartFSM(env.env(), nullptr));
    results.push_back(
        Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nReadHardwareInfo(env.env(), nullptr, kSerialNumberSelector));
    results.push_back(Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nReadTimerCounterValue(env.env(), nullptr, 1) >= 0);
    results.push_back(Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nConnectToHW(env.env(), nullptr));
    return results;
}

// Driver calls between the native methods' own: a read lands between two
// transfers of a session (or fails while no link is open), never inside one.
// Its results depend on where it lands, so only the version is checked.
bool callTheDriverUntil(const std::atomic<bool>& done) {
    bool versionsRight = true;
    while (!done) {
        std::uint32_t detail = 0;
        std::uint32_t value = 0;
        static_cast<void>(zynReadModeDataAlt(0x100, 16, &detail, &value));
        std::array<std::uint16_t, 2> version{};
        versionsRight = versionsRight && zynGetDllVersion(version.data()) == ZYN_OK && version[0] == 1;
        // Now and then, not in a tight loop that would hold the lock for
        // most of the run.
        std::this_thread::sleep_for(kDriverPause);
    }
    return versionsRight;
}

class ConcurrentNativeCalls : public testing::Test {
protected:
    void SetUp() override {
        const std::string modulePath = dir_.file("module.sock");
        process_ = std::make_unique<zynsim_test::ZynsimProcess>(std::vector<std::string>{"--socket", modulePath});
        ASSERT_TRUE(process_->waitUntilListening());
        ::setenv("ZYN_SIMULATOR", modulePath.c_str(), 1);
    }
    void TearDown() override {
        zynDisconnect();
        ::unsetenv("ZYN_SIMULATOR");
        process_.reset();
    }

private:
    test_support::TempDirectory dir_{"zyn-threads"};
    std::unique_ptr<zynsim_test::ZynsimProcess> process_;
};

TEST_F(ConcurrentNativeCalls, EveryThreadGetsTheSerialResults) {
    const Results serial = oneRound();
    ASSERT_EQ(serial[0], JNI_TRUE) << "the trigger alone";
    ASSERT_GT(serial[3], 0) << "the serial number alone";

    std::atomic<bool> done{false};
    bool driverVersionsRight = false;
    std::thread driver([&] { driverVersionsRight = callTheDriverUntil(done); });
    std::array<int, kThreads> differing{};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&serial, &count = differing[static_cast<std::size_t>(t)]] {
            for (int round = 0; round < kRounds; ++round) {
                if (oneRound() != serial) {
                    ++count;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    done = true;
    driver.join();
    EXPECT_TRUE(driverVersionsRight);
    EXPECT_EQ(differing, (std::array<int, kThreads>{})) << "rounds a thread saw differ from the serial run";
}

}  // namespace
