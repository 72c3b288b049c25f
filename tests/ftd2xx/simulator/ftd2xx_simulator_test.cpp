#include <gtest/gtest.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "d2xx/d2xx.h"
#include "ftd2xx/simulator_selection.h"
#include "tests/ftd2xx/simulator/simulator_fixture.h"

namespace ftd2xx_test {
namespace {

constexpr std::uint32_t shortTimeoutMs = 50;

std::vector<std::uint8_t> everyByteValue() {
    std::vector<std::uint8_t> bytes(256);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
    return bytes;
}

std::uint32_t listedCount() {
    std::uint32_t count = 0xFFFFFFFFu;
    EXPECT_EQ(FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY), FT_OK);
    return count;
}

TEST_F(Ftd2xxSimulator, ListingCountsOneOnlyWhileSomethingAccepts) {
    EXPECT_EQ(listedCount(), 1u);
    // The probe connects and hangs up again, leaving the simulator free.
    ftd2xx::FileDescriptor probe = server.acceptClient();
    EXPECT_TRUE(receiveUpTo(probe.get(), 1).empty());

    std::string regularFile = (server.folder() / "not-a-socket").string();
    std::ofstream{regularFile} << "x";
    struct Case {
        const char* what;
        std::function<std::string()> path;
    };
    const std::vector<Case> cases{
        {"missing path", [&] { return (server.folder() / "missing.sock").string(); }},
        {"regular file", [&] { return regularFile; }},
        {"path too long for a socket", [] { return "/" + std::string(200, 'x'); }},
        {"socket nobody listens on",
         [&] {
             server.stopListening();
             return server.socketPath();
         }},
    };
    for (const Case& nothingListens : cases) {
        ::setenv(ftd2xx::kSimulatorVariable, nothingListens.path().c_str(), 1);
        EXPECT_EQ(listedCount(), 0u) << nothingListens.what;
        FT_HANDLE unopened = nullptr;
        EXPECT_EQ(FT_Open(0, &unopened), FT_DEVICE_NOT_FOUND) << nothingListens.what;
    }
}

// A module whose link another client holds is listed, as a chip that another
// program has open is, and its open fails as that chip's does. A peer that
// answers no greeting is no module at all.
TEST(Ftd2xxSimulatorGreeting, TheAnswerToTheHelloDecidesWhatIsListedAndOpened) {
    struct Case {
        const char* what;
        TestSocketServer::Answer answer;
        std::uint32_t listed;
        FT_STATUS opened;
    };
    for (const Case& c : {Case{"busy", TestSocketServer::Answer::busy, 1, FT_DEVICE_NOT_OPENED},
                          Case{"silent", TestSocketServer::Answer::silence, 0, FT_DEVICE_NOT_FOUND}}) {
        TestSocketServer server{c.answer};
        ::setenv(ftd2xx::kSimulatorVariable, server.socketPath().c_str(), 1);
        EXPECT_EQ(listedCount(), c.listed) << c.what;
        FT_HANDLE unopened = nullptr;
        EXPECT_EQ(FT_Open(0, &unopened), c.opened) << c.what;
        EXPECT_EQ(unopened, nullptr) << c.what;
        ::unsetenv(ftd2xx::kSimulatorVariable);
    }
}

// The module a process selects comes before ZYN_SIMULATOR's, until the
// selection ends; a value that names no module changes nothing.
TEST(Ftd2xxSimulatorSelection, TheSelectedModuleComesBeforeTheEnvironmentsUntilTheSelectionEnds) {
    TestSocketServer selected;
    ::setenv(ftd2xx::kSimulatorVariable, (selected.folder() / "nobody-serves.sock").c_str(), 1);
    EXPECT_EQ(listedCount(), 0u);

    ASSERT_EQ(ZYN_SelectSimulator(selected.socketPath().c_str()), FT_OK);
    for (const char* nothing : {"tcp:10.0.0.1:5000", "tcp:127.0.0.1:0", "tcp:127.0.0.1:5000:not-a-secret"}) {
        EXPECT_EQ(ZYN_SelectSimulator(nothing), FT_INVALID_PARAMETER) << nothing;
    }
    EXPECT_EQ(listedCount(), 1u);
    EXPECT_TRUE(receiveUpTo(selected.acceptClient().get(), 1).empty());
    FT_HANDLE handle = nullptr;
    ASSERT_EQ(FT_Open(0, &handle), FT_OK);
    EXPECT_TRUE(selected.acceptClient().valid());
    EXPECT_EQ(FT_Close(handle), FT_OK);

    EXPECT_EQ(ZYN_SelectSimulator(nullptr), FT_OK);
    EXPECT_EQ(listedCount(), 0u);
    ASSERT_EQ(ZYN_SelectSimulator(selected.socketPath().c_str()), FT_OK);
    EXPECT_EQ(ZYN_SelectSimulator(""), FT_OK);
    EXPECT_EQ(listedCount(), 0u);
    ::unsetenv(ftd2xx::kSimulatorVariable);
}

TEST_F(Ftd2xxSimulator, OpenRefusesIndexesOtherThanZero) {
    for (const int index : {1, -1}) {
        FT_HANDLE unopened = nullptr;
        EXPECT_EQ(FT_Open(index, &unopened), FT_DEVICE_NOT_FOUND) << index;
        EXPECT_EQ(unopened, nullptr);
    }
}

// The simulated module answers at once: it has no latency timer to set, and
// accepts the request.
TEST_F(Ftd2xxSimulator, LatencyTimerIsAccepted) {
    openDevice();
    EXPECT_EQ(FT_SetLatencyTimer(handle, 2), FT_OK);
    EXPECT_EQ(FT_SetLatencyTimer(handle, 1), FT_INVALID_PARAMETER);
}

TEST_F(Ftd2xxSimulator, BytesCrossUnchangedBothWays) {
    openDevice();
    ASSERT_EQ(FT_SetTimeouts(handle, 300, 300), FT_OK);
    std::vector<std::uint8_t> request = everyByteValue();
    std::uint32_t written = 0;
    ASSERT_EQ(FT_Write(handle, request.data(), static_cast<std::uint32_t>(request.size()), &written), FT_OK);
    EXPECT_EQ(written, request.size());
    EXPECT_EQ(receiveUpTo(module.get(), request.size()), request);

    std::vector<std::uint8_t> reply = everyByteValue();
    std::reverse(reply.begin(), reply.end());
    sendAll(module.get(), reply);
    std::vector<std::uint8_t> received(reply.size());
    std::uint32_t count = 0;
    ASSERT_EQ(FT_Read(handle, received.data(), static_cast<std::uint32_t>(received.size()), &count), FT_OK);
    EXPECT_EQ(count, reply.size());
    EXPECT_EQ(received, reply);
}

TEST_F(Ftd2xxSimulator, ReadReturnsWhatArrivedWhenTheTimeoutRunsOut) {
    openDevice();
    ASSERT_EQ(FT_SetTimeouts(handle, shortTimeoutMs, shortTimeoutMs), FT_OK);
    const std::vector<std::uint8_t> partial{0x02, 0x10, 0x20};
    sendAll(module.get(), partial);
    std::vector<std::uint8_t> received(10, 0xEE);
    std::uint32_t count = 0xFFFFFFFFu;
    ASSERT_EQ(FT_Read(handle, received.data(), static_cast<std::uint32_t>(received.size()), &count), FT_OK);
    ASSERT_EQ(count, partial.size());
    EXPECT_EQ(std::vector<std::uint8_t>(received.begin(), received.begin() + 3), partial);
    EXPECT_EQ(received[3], 0xEE);

    // A zero timeout takes only what is already waiting.
    ASSERT_EQ(FT_SetTimeouts(handle, 0, 0), FT_OK);
    ASSERT_EQ(FT_Read(handle, received.data(), static_cast<std::uint32_t>(received.size()), &count), FT_OK);
    EXPECT_EQ(count, 0u);
}

TEST_F(Ftd2xxSimulator, WriteReturnsShortCountWhenTheModuleStopsTakingBytes) {
    openDevice();
    ASSERT_EQ(FT_SetTimeouts(handle, shortTimeoutMs, shortTimeoutMs), FT_OK);
    // Far more than the socket buffers hold, and the module reads nothing.
    std::vector<std::uint8_t> flood(32u << 20, 0x5A);
    std::uint32_t written = 0;
    ASSERT_EQ(FT_Write(handle, flood.data(), static_cast<std::uint32_t>(flood.size()), &written), FT_OK);
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, flood.size());
}

TEST_F(Ftd2xxSimulator, PurgeDiscardsOnlyWhatIsWaiting) {
    openDevice();
    ASSERT_EQ(FT_SetTimeouts(handle, shortTimeoutMs, shortTimeoutMs), FT_OK);
    sendAll(module.get(), std::vector<std::uint8_t>(5000, 0x11));
    ASSERT_EQ(FT_Purge(handle, FT_PURGE_RX), FT_OK);
    ASSERT_EQ(FT_Purge(handle, FT_PURGE_RX | FT_PURGE_TX), FT_OK);  // nothing waiting: returns at once

    const std::vector<std::uint8_t> fresh{0x01, 0x12, 0x23};
    sendAll(module.get(), fresh);
    std::vector<std::uint8_t> received(8);
    std::uint32_t count = 0;
    ASSERT_EQ(FT_Read(handle, received.data(), static_cast<std::uint32_t>(received.size()), &count), FT_OK);
    received.resize(count);
    EXPECT_EQ(received, fresh);
}

TEST_F(Ftd2xxSimulator, DroppedConnectionFailsEveryTransfer) {
    openDevice();
    ASSERT_EQ(FT_SetTimeouts(handle, shortTimeoutMs, shortTimeoutMs), FT_OK);
    // What the module sent before hanging up is still handed over.
    sendAll(module.get(), {0x07, 0x18});
    module.reset();

    std::vector<std::uint8_t> received(4);
    std::uint32_t count = 0;
    EXPECT_EQ(FT_Read(handle, received.data(), static_cast<std::uint32_t>(received.size()), &count), FT_IO_ERROR);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(received[0], 0x07);
    EXPECT_EQ(received[1], 0x18);

    std::vector<std::uint8_t> request(32, 0x01);
    std::uint32_t written = 0;
    EXPECT_EQ(FT_Write(handle, request.data(), static_cast<std::uint32_t>(request.size()), &written), FT_IO_ERROR);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(FT_Read(handle, received.data(), static_cast<std::uint32_t>(received.size()), &count), FT_IO_ERROR);
    EXPECT_EQ(FT_Purge(handle, FT_PURGE_RX), FT_IO_ERROR);

    EXPECT_EQ(FT_Close(handle), FT_OK);
    handle = nullptr;
}

}  // namespace
}  // namespace ftd2xx_test
