// The D2XX stand-in against the zynsim program and against peers that are
// no simulated module: what it lists and opens, and that every failure to
// reach the module says why under ZYN_DEBUG=1.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "posix_io/unix_address.h"
#include "tests/support/files/file_contents.h"
#include "tests/support/files/temp_directory.h"
#include "tests/zynsim/control_line.h"
#include "tests/zynsim/greeted_link.h"
#include "tests/support/process/zynsim_process.h"

namespace {

using testing::HasSubstr;

// Another program on a loopback port the driver was pointed at (a wrong or
// stale ZYN_SIMULATOR value): it answers each hello as it likes and keeps
// every byte the driver sent.
class RecordingImpostor {
public:
    using Answer = std::function<std::string(const std::string& hello)>;

    explicit RecordingImpostor(Answer answer) : answer_(std::move(answer)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (::bind(listener_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(listener_.get(), 4) != 0 ||
            ::getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ADD_FAILURE() << "cannot listen on the loopback interface";
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~RecordingImpostor() {
        stop_ = true;
        thread_.join();
    }
    RecordingImpostor(const RecordingImpostor&) = delete;
    RecordingImpostor& operator=(const RecordingImpostor&) = delete;

    std::string value(const std::string& secret) const {
        return "tcp:127.0.0.1:" + std::to_string(port_) + ":" + secret;
    }
    std::string received() {
        const std::scoped_lock lock{mutex_};
        return received_;
    }

private:
    static constexpr int kStepMs = 20;
    static constexpr int kPatienceSteps = 100;

    // One byte, waiting for it a while; nothing once the peer has closed.
    std::optional<char> nextByte(int fd) {
        for (int step = 0; step < kPatienceSteps && !stop_; ++step) {
            pollfd watched{fd, POLLIN, 0};
            if (::poll(&watched, 1, kStepMs) > 0) {
                char byte = 0;
                if (::recv(fd, &byte, 1, 0) != 1) {
                    return std::nullopt;
                }
                const std::scoped_lock lock{mutex_};
                received_.push_back(byte);
                return byte;
            }
        }
        return std::nullopt;
    }

    void serve() {
        while (!stop_) {
            pollfd watched{listener_.get(), POLLIN, 0};
            if (::poll(&watched, 1, kStepMs) <= 0) {
                continue;
            }
            const zynsim::UniqueFd peer(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
            std::string hello;
            std::optional<char> byte;
            while ((byte = nextByte(peer.get())) && *byte != '\n') {
                hello.push_back(*byte);
            }
            const std::string answer = answer_(hello);
            static_cast<void>(::send(peer.get(), answer.data(), answer.size(), MSG_NOSIGNAL));
            while (nextByte(peer.get())) {
            }
        }
    }

    Answer answer_;
    zynsim::UniqueFd listener_{::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::string received_;
    std::thread thread_;
};

struct ProbeRun {
    std::string result;       // "listed N, opened S"
    std::string diagnostics;  // the stand-in's ZYN_DEBUG lines
};

class SimulatorLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        process = std::make_unique<zynsim_test::ZynsimProcess>(
            std::vector<std::string>{"--socket", modulePath, "--control", controlPath, "--listen", "127.0.0.1:0"});
        const std::string ready = "zynsim: ready, ZYN_SIMULATOR=";
        std::string line;
        ASSERT_TRUE(process->waitForLine(ready, &line));
        loopbackValue = line.substr(ready.size());
    }

    // Runs the probe with ZYN_SIMULATOR=value and ZYN_DEBUG=1.
    ProbeRun probe(const std::string& value) {
        const std::string out = directory.file("probe.out");
        const std::string err = directory.file("probe.err");
        const std::string command =
            "ZYN_DEBUG=1 ZYN_SIMULATOR='" + value + "' '" SIMULATOR_PROBE "' >'" + out + "' 2>'" + err + "'";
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
        {port, "asks for the proof of its secret, and ZYN_SIMULATOR gives none"},
        {wrongSecret, "its proof does not match the secret, so it is not the zynsim that gave this"},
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

// A driver pointed at a peer that does not hold its secret refuses it: an
// impostor with a secret of its own, or one that welcomes at once, gets
// only the driver's hellos, never the secret or any proof.
TEST_F(SimulatorLinkTest, ADriverRefusesAPeerThatCannotProveItHoldsTheSecret) {
    const std::string secret = loopbackValue.substr(loopbackValue.rfind(':') + 1);
    const std::string impostorSecret(sim_link::kSecretDigits, '5');
    struct Case {
        const char* what;
        RecordingImpostor::Answer answer;
        std::string said;
    };
    const std::vector<Case> cases{
        {"an impostor with a secret of its own",
         [&impostorSecret](const std::string& hello) {
             return sim_link::ServerGreeting{impostorSecret}.take(hello).line;
         },
         "its proof does not match the secret"},
        {"an impostor that welcomes at once", [](const std::string&) { return sim_link::welcomeLine(); },
         "it welcomed the link without proving it holds the secret"},
    };
    for (const Case& c : cases) {
        RecordingImpostor impostor(c.answer);
        const ProbeRun run = probe(impostor.value(secret));
        EXPECT_EQ(run.result, "listed 0, opened 2") << c.what;
        EXPECT_THAT(run.diagnostics, HasSubstr(c.said)) << c.what;
        const std::string received = impostor.received();
        EXPECT_EQ(received.find(secret), std::string::npos) << c.what << " learnt the secret";
        EXPECT_EQ(received.find(sim_link::kProofWord), std::string::npos) << c.what << " got a proof";
        // A hello for the list and one for the open, each with a challenge of its own.
        ASSERT_EQ(received.size(), 2 * (std::string{"ZYNSIM-HELLO 2 \n"}.size() + sim_link::kChallengeDigits))
            << c.what << ": " << received;
        EXPECT_NE(received.substr(0, received.size() / 2), received.substr(received.size() / 2)) << c.what;
    }
    EXPECT_EQ(zynsim_test::askControl(controlPath, {{"cmd", "status"}})["requestsDecoded"], 0);
}

}  // namespace
