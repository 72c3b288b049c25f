// The D2XX stand-in against the zynsim program and against peers that are
// no simulated module: what it lists and opens, and that every failure to
// reach the module says why under ZYN_DEBUG=1.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "posix_io/unix_address.h"
#include "tests/support/files/file_contents.h"
#include "tests/support/files/temp_directory.h"
#include "tests/zynsim/control_line.h"
#include "tests/zynsim/greeted_link.h"
#include "tests/support/process/zynsim_process.h"

namespace {

using testing::HasSubstr;

struct ProbeRun {
    std::string result;       // "listed N, opened S"
    std::string diagnostics;  // the stand-in's ZYN_DEBUG lines
};

class SimulatorLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        process = std::make_unique<zynsim_test::ZynsimProcess>(std::vector<std::string>{
            "--socket", modulePath, "--control", controlPath, "--listen", "127.0.0.1:0"});
        const std::string ready = "zynsim: ready, ZYN_SIMULATOR=";
        std::string line;
        ASSERT_TRUE(process->waitForLine(ready, &line));
        loopbackValue = line.substr(ready.size());
    }

    // Runs the probe with ZYN_SIMULATOR=value and ZYN_DEBUG=1.
    ProbeRun probe(const std::string& value) {
        const std::string out = directory.file("probe.out");
        const std::string err = directory.file("probe.err");
        const std::string command = "ZYN_DEBUG=1 ZYN_SIMULATOR='" + value + "' '" SIMULATOR_PROBE "' >'" + out +
                                    "' 2>'" + err + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        ProbeRun run{test_support::fileContents(out), test_support::fileContents(err)};
        if (!run.result.empty() && run.result.back() == '\n') {
            run.result.pop_back();
        }
        return run;
    }

    test_support::TempDirectory directory{"simulator-link"};
    std::string modulePath = directory.file("module.sock");
    std::string controlPath = directory.file("control.sock");
    std::unique_ptr<zynsim_test::ZynsimProcess> process;
    std::string loopbackValue;
};

TEST_F(SimulatorLinkTest, TheModuleIsReachedOverItsSocketAndOverTcpWithItsSecret) {
    for (const std::string& value : {modulePath, loopbackValue}) {
        EXPECT_EQ(probe(value).result, "listed 1, opened 0") << value;
    }
}

// A module whose link another client holds is listed and refuses the open
// with the status of a claimed chip (FT_DEVICE_NOT_OPENED); the holder's
// link goes on as before.
TEST_F(SimulatorLinkTest, WhileAnotherClientHoldsTheLinkTheOpenFailsAsOnAClaimedChip) {
    const zynsim::UniqueFd holder = zynsim_test::greetedLink(modulePath);
    ASSERT_TRUE(holder.valid());
    for (const std::string& value : {modulePath, loopbackValue}) {
        const ProbeRun run = probe(value);
        EXPECT_EQ(run.result, "listed 1, opened 3") << value;
        EXPECT_THAT(run.diagnostics, HasSubstr("is held by another program")) << value;
    }
    EXPECT_EQ(zynsim_test::askControl(controlPath, {{"cmd", "status"}})["connected"], true);
}

// Everything that is no module we may use lists no device, and the
// diagnostics say what the peer was or the system's own text.
TEST_F(SimulatorLinkTest, EveryPeerThatIsNoModuleListsNothingAndSaysWhy) {
    // A listener that accepts and never answers, as another program would.
    const std::string silentPath = directory.file("silent.sock");
    const zynsim::UniqueFd silent(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const auto address = posix_io::unixSocketAddress(silentPath);
    ASSERT_TRUE(address);
    ASSERT_EQ(::bind(silent.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)), 0);
    ASSERT_EQ(::listen(silent.get(), 4), 0);

    const std::string port = loopbackValue.substr(0, loopbackValue.rfind(':'));
    std::string wrongSecret = loopbackValue;
    wrongSecret.back() = wrongSecret.back() == '0' ? '1' : '0';
    struct Case {
        std::string value;
        std::string said;
    };
    const std::vector<Case> cases{
        {controlPath, "is zynsim's control socket, not its module socket"},
        {silentPath, "did not greet as a simulated module: no answer within 1000 ms"},
        {directory.file("missing.sock"), "No such file or directory"},
        {"/" + std::string(120, 'x'), "longer than a socket address holds (107)"},
        {port, "refused the secret"},
        {wrongSecret, "refused the secret"},
        {"tcp:127.0.0.1:1:" + std::string(32, 'a'), "Connection refused"},
        {"tcp:localhost:4000", "only the loopback address is served"},
        {port + ":nothex", "not 32 lower-case hex digits"},
    };
    for (const Case& c : cases) {
        const ProbeRun run = probe(c.value);
        EXPECT_EQ(run.result, "listed 0, opened 2") << c.value;
        EXPECT_THAT(run.diagnostics, HasSubstr(c.said)) << c.value;
    }
    EXPECT_EQ(zynsim_test::askControl(controlPath, {{"cmd", "status"}})["requestsDecoded"], 0);
}

}  // namespace
