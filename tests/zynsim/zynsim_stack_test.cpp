// The shipped driver library and our D2XX stand-in against the zynsim
// program, over the module socket that ZYN_SIMULATOR names.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/files/temp_directory.h"
#include "tests/zynsim/control_line.h"
#include "tests/support/process/zynsim_process.h"
#include "zynlink/zynlink.h"

namespace {

using nlohmann::json;

// Gives each test its own simulator process and a fresh pair of sockets, so faults injected or
// fields written in one test cannot carry over into the next.
class ZynsimStackTest : public ::testing::Test {
protected:
    // Declared before the process, and so destroyed after it: members go in reverse order, and the
    // directory holds the process's sockets.
    test_support::TempDirectory directory{"zynsim-stack"};
    std::string modulePath;
    std::string controlPath;
    std::unique_ptr<zynsim_test::ZynsimProcess> process;

    void SetUp() override {
        modulePath = directory.file("module.sock");
        controlPath = directory.file("control.sock");
        process = std::make_unique<zynsim_test::ZynsimProcess>(
            std::vector<std::string>{"--socket", modulePath, "--control", controlPath});
        // If this fails, googletest skips the test body but still runs TearDown, which therefore
        // has to cope with a link that was never opened.
        ASSERT_TRUE(process->waitUntilListening());
        ::setenv("ZYN_SIMULATOR", modulePath.c_str(), 1);
    }
    // Closes the link while the simulator still runs. The result is ignored because a test may
    // already have disconnected, or may have stopped early at an ASSERT with the link open.
    void TearDown() override {
        zynDisconnect();
        ::unsetenv("ZYN_SIMULATOR");
        process.reset();
    }

    // Goes over the second socket, so a test can question or disturb the simulator while the
    // driver holds the module socket.
    json control(const json& request) { return zynsim_test::askControl(controlPath, request); }
};

TEST_F(ZynsimStackTest, DriverWritesAndReadsTheSimulatedModule) {
    ASSERT_EQ(zynConnect(), ZYN_OK);
    std::uint32_t detail = 99;
    ASSERT_EQ(zynWriteModeDataAlt(0x800253, 24, 0x00C0FFEE, &detail), ZYN_OK);
    std::uint32_t value = 0;
    ASSERT_EQ(zynReadModeDataAlt(0x800253, 24, &detail, &value), ZYN_OK) << "detail " << detail;
    EXPECT_EQ(value, 0x00C0FFEEU);
    ASSERT_EQ(zynReadModeDataAlt(0x100, 1, &detail, &value), ZYN_OK);
    EXPECT_EQ(value, 1U);
    // Asks the simulator itself, which shows that the value reached the module side and was not
    // merely handed back by the driver.
    EXPECT_EQ(control({{"cmd", "read"}, {"address", 0x800253}, {"width", 24}})["value"], 0x00C0FFEE);

    std::uint32_t actual = 0;
    std::uint32_t quanta = 0;
    ASSERT_EQ(zynConfigureBusClocking(0, 1000000, &actual, &quanta), ZYN_OK);
    EXPECT_EQ(actual, 1000000U);
    EXPECT_EQ(quanta, 20U);
    EXPECT_EQ(control({{"cmd", "read"}, {"address", 0x800448}, {"width", 11}})["value"], 497);
    EXPECT_EQ(zynDisconnect(), ZYN_OK);
}

TEST_F(ZynsimStackTest, InjectedFaultsReachTheDriver) {
    ASSERT_EQ(zynConnect(), ZYN_OK);
    // Starts at a value that none of the checks below expect, so a matching detail must have come
    // from the driver.
    std::uint32_t detail = 99;
    std::uint32_t value = 0;
    control({{"cmd", "wrong-echo"}, {"field", 3}});
    EXPECT_EQ(zynReadModeDataAlt(0x800400, 8, &detail, &value), ZYN_FAILED);
    EXPECT_EQ(detail, 7U);
    control({{"cmd", "no-answer"}});
    EXPECT_EQ(zynReadModeDataAlt(0x800400, 8, &detail, &value), ZYN_FAILED);  // after the read timeout
    EXPECT_EQ(detail, 5U);
    // The same read now passes with no command in between, so each injected fault spoils one
    // answer and then is spent.
    EXPECT_EQ(zynReadModeDataAlt(0x800400, 8, &detail, &value), ZYN_OK);
    EXPECT_EQ(zynDisconnect(), ZYN_OK);

    // Unlike the faults above, this one is a switch: it holds until the second command turns it
    // off.
    control({{"cmd", "refuse-connections"}, {"on", true}});
    EXPECT_EQ(zynConnect(), ZYN_FAILED);
    control({{"cmd", "refuse-connections"}, {"on", false}});
    EXPECT_EQ(zynConnect(), ZYN_OK);
}

// A link the module dropped fails the next transfer, without a crash or a
// hang, and the next session connects again.
TEST_F(ZynsimStackTest, ADroppedLinkFailsAndTheNextSessionConnects) {
    ASSERT_EQ(zynConnect(), ZYN_OK);
    EXPECT_EQ(control({{"cmd", "drop-connection"}})["dropped"], true);
    std::uint32_t detail = 99;
    std::uint32_t value = 0;
    EXPECT_EQ(zynReadModeDataAlt(0x800400, 8, &detail, &value), ZYN_FAILED);
    EXPECT_EQ(detail, 2U) << "the request cannot be written to a closed link";
    // Disconnecting succeeds even though the other end is already gone, and it ends the old
    // session before the next connect.
    EXPECT_EQ(zynDisconnect(), ZYN_OK);

    ASSERT_EQ(zynConnect(), ZYN_OK);
    EXPECT_EQ(zynWriteModeDataAlt(0x800400, 8, 0x5A, &detail), ZYN_OK);
    EXPECT_EQ(zynReadModeDataAlt(0x800400, 8, &detail, &value), ZYN_OK);
    EXPECT_EQ(value, 0x5AU);
    EXPECT_EQ(zynDisconnect(), ZYN_OK);
}

}  // namespace
