// The shipped driver library and our D2XX stand-in against the zynsim
// program, over the module socket that ZYN_SIMULATOR names.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/files/temp_directory.h"
#include "tests/zynsim/control_line.h"
#include "tests/support/process/zynsim_process.h"
#include "module_map/registers.h"
#include "posix_io/unique_fd.h"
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

// A peer that holds silent connections open on the loopback port and opens
// each again as soon as zynsim closes it.
class SilentFlood {
public:
    SilentFlood(std::uint16_t port, std::size_t connections) : port_(port), connections_(connections) {
        thread_ = std::thread([this] { run(); });
    }
    ~SilentFlood() { stop(); }
    SilentFlood(const SilentFlood&) = delete;
    SilentFlood& operator=(const SilentFlood&) = delete;

    void stop() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    std::uint64_t opened() const { return opened_; }

private:
    posix_io::UniqueFd connect() {
        posix_io::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port_);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        static_cast<void>(::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)));
        ++opened_;
        return fd;
    }

    // Reads what zynsim said (its refusal line); true once it has closed.
    static bool closedByZynsim(int fd) {
        char chunk[256];
        for (;;) {
            const ssize_t got = ::recv(fd, chunk, sizeof(chunk), 0);
            if (got > 0) {
                continue;
            }
            return got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        }
    }

    void run() {
        std::vector<posix_io::UniqueFd> held;
        for (std::size_t k = 0; k < connections_; ++k) {
            held.push_back(connect());
        }
        std::vector<pollfd> watched(held.size());
        while (!stop_) {
            for (std::size_t k = 0; k < held.size(); ++k) {
                watched[k] = pollfd{held[k].get(), POLLIN, 0};
            }
            if (::poll(watched.data(), watched.size(), 10) <= 0) {
                continue;
            }
            for (std::size_t k = 0; k < held.size(); ++k) {
                if (watched[k].revents != 0 && closedByZynsim(held[k].get())) {
                    held[k] = connect();
                }
            }
        }
    }

    std::uint16_t port_;
    std::size_t connections_;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> opened_{0};
    std::thread thread_;
};

// Nobody can lock the module out: while 100 silent connections on the
// loopback port are held and opened again as fast as zynsim closes them, a
// driver on the Unix socket and one over TCP each connect and arm a trigger
// at the first try, and standard error tells of the flood a few lines a
// second, not a line a connection.
TEST(ZynsimFlood, SilentConnectionsOverTcpLockNobodyOut) {
    using Clock = std::chrono::steady_clock;
    test_support::TempDirectory directory{"zynsim-flood"};
    const std::string modulePath = directory.file("module.sock");
    const std::string controlPath = directory.file("control.sock");
    zynsim_test::ZynsimProcess process({"--socket", modulePath, "--control", controlPath, "--listen", "127.0.0.1:0"});
    const std::string ready = "zynsim: ready, ZYN_SIMULATOR=";
    std::string line;
    ASSERT_TRUE(process.waitForLine(ready, &line));
    const std::string loopbackValue = line.substr(ready.size());
    const std::string portAndSecret = loopbackValue.substr(std::string{"tcp:127.0.0.1:"}.size());
    const auto port = static_cast<std::uint16_t>(std::stoul(portAndSecret.substr(0, portAndSecret.find(':'))));

    constexpr std::size_t kSilentConnections = 100;
    constexpr auto kFloodBeforeTheDrivers = std::chrono::seconds{1};
    constexpr int kSessionsEach = 3;
    const Clock::time_point start = Clock::now();
    SilentFlood flood(port, kSilentConnections);
    // The pool of connections still to greet is full and turning over.
    std::this_thread::sleep_for(kFloodBeforeTheDrivers);
    ASSERT_GT(flood.opened(), 2 * kSilentConnections);

    constexpr std::uint32_t kPhrase = 3;
    std::vector<std::string> values;
    for (int session = 0; session < kSessionsEach; ++session) {
        values.insert(values.end(), {modulePath, loopbackValue});
    }
    for (const std::string& value : values) {
        ::setenv("ZYN_SIMULATOR", value.c_str(), 1);
        ASSERT_EQ(zynConnect(), ZYN_OK) << value;
        std::uint32_t detail = 99;
        EXPECT_EQ(zynWriteModeDataAlt(module_map::reg::TriggerFsmControl.address, 4, 0, &detail), ZYN_OK);
        EXPECT_EQ(zynWriteModeDataAlt(module_map::reg::TSPhrase0.address, 5, kPhrase, &detail), ZYN_OK);
        EXPECT_EQ(zynWriteModeDataAlt(module_map::reg::TriggerFsmControl.address, 4, 1, &detail), ZYN_OK);
        EXPECT_EQ(zynDisconnect(), ZYN_OK) << value;
        const json armed = zynsim_test::askControl(
            controlPath, {{"cmd", "registers"}, {"instance", 0}, {"prefix", "TriggerFsmControl"}});
        EXPECT_EQ(armed["registers"][0]["value"], 1) << value;
        EXPECT_EQ(zynsim_test::askControl(controlPath, {{"cmd", "clear-requests"}})["ok"], true);
        EXPECT_EQ(zynsim_test::askControl(controlPath, {{"cmd", "reset"}})["ok"], true);
    }
    ::unsetenv("ZYN_SIMULATOR");
    flood.stop();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    process.signal(SIGTERM);
    EXPECT_EQ(process.exitCode(), 0);
    std::istringstream errors(process.allErrors());
    std::size_t floodLines = 0;
    while (std::getline(errors, line)) {
        ++floodLines;
    }
    // Three lines in full and one sum a second, and one more of each for
    // the second that was begun.
    EXPECT_LE(floodLines, static_cast<std::size_t>(4 * (seconds + 1)));
    std::cout << "flood: " << flood.opened() << " connections opened in " << seconds << " s, " << floodLines
              << " lines on zynsim's standard error\n";
}

}  // namespace
