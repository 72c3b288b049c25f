// FTD2XX.dll's transport to the simulated module: a loopback TCP port named
// by ZYN_SIMULATOR=tcp:127.0.0.1:PORT:SECRET, nothing else, and no device at
// all without it; the greeting before any wire byte, in which both ends prove
// that they hold the secret and the secret never crosses, and the one-client
// rule. The test plays the simulator with a Winsock listener that runs the
// module's side of the same exchange.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "d2xx/d2xx.h"
#include "sim_link/greeting_exchange.h"
#include "ftd2xx/transport_selection.h"

namespace {

constexpr std::uint32_t kShortTimeoutMs = 50;
const std::string kSecret(sim_link::kSecretDigits, 'c');
constexpr std::uint32_t kReplyTimeoutMs = 2000;

void setSimulator(const std::string& value) {
    _putenv_s(ftd2xx::kSimulatorVariable, value.c_str());
}

std::uint32_t listedCount() {
    std::uint32_t count = 0xFFFFFFFFu;
    EXPECT_EQ(FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY), FT_OK);
    return count;
}

// A listening socket on 127.0.0.1 with a port of its own. A thread of its own
// greets each connection as the simulated module would, with its secret, so
// that the stand-in's list and open calls return before the test takes the
// connection. Every line a client sent is kept.
class Listener {
public:
    explicit Listener(bool busy = false, std::string secret = kSecret) : busy_{busy}, secret_{std::move(secret)} {
        WSADATA data{};
        started_ = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
        socket_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
        int length = sizeof(address);
        if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 && ::listen(socket_, 4) == 0 &&
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port_ = ::ntohs(address.sin_port);
        }
        greeter_ = std::thread([this] { greetConnections(); });
    }
    ~Listener() {
        stop_ = true;
        greeter_.join();
        for (SOCKET client : clients_) {
            ::closesocket(client);
        }
        for (SOCKET client : greeted_) {
            ::closesocket(client);
        }
        ::closesocket(socket_);
        if (started_) {
            ::WSACleanup();
        }
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    unsigned short port() const { return port_; }
    // The ZYN_SIMULATOR value, with the secret given (by default the listener's own).
    std::string address(const std::string& secret = kSecret) const {
        return "tcp:127.0.0.1:" + std::to_string(port_) + ":" + secret;
    }

    // The next welcomed connection, in the order they came.
    SOCKET accept() {
        std::unique_lock lock{mutex_};
        if (!arrived_.wait_for(lock, std::chrono::seconds{5}, [this] { return !greeted_.empty(); })) {
            ADD_FAILURE() << "no client connected";
            return INVALID_SOCKET;
        }
        const SOCKET next = greeted_.front();
        greeted_.erase(greeted_.begin());
        return clients_.emplace_back(next);
    }
    // The lines clients sent, in the order they came.
    std::vector<std::string> received() {
        const std::scoped_lock lock{mutex_};
        return received_;
    }

private:
    std::string lineOf(SOCKET client) {
        std::string line;
        char byte = 0;
        while (line.size() < sim_link::kMaxGreetingLine && ::recv(client, &byte, 1, 0) == 1 && byte != '\n') {
            line.push_back(byte);
        }
        const std::scoped_lock lock{mutex_};
        received_.push_back(line);
        return line;
    }

    static void sendLine(SOCKET client, const std::string& line) {
        ::send(client, line.data(), static_cast<int>(line.size()), 0);
    }

    // Runs the module's side of the greeting; true once the client has
    // proved that it holds the secret.
    bool greeted(SOCKET client) {
        using Kind = sim_link::ServerGreeting::Step::Kind;
        sim_link::ServerGreeting exchange{secret_};
        for (;;) {
            const sim_link::ServerGreeting::Step step = exchange.take(lineOf(client));
            if (step.kind == Kind::accepted) {
                return true;
            }
            sendLine(client, step.line);
            if (step.kind == Kind::refused) {
                return false;
            }
        }
    }

    void greetConnections() {
        constexpr long kStopCheckMicroseconds = 20000;
        while (!stop_) {
            fd_set waiting;
            FD_ZERO(&waiting);
            FD_SET(socket_, &waiting);
            timeval wait{0, kStopCheckMicroseconds};
            if (::select(0, &waiting, nullptr, nullptr, &wait) <= 0) {
                continue;
            }
            const SOCKET client = ::accept(socket_, nullptr, nullptr);
            if (client == INVALID_SOCKET) {
                continue;
            }
            if (!greeted(client)) {
                ::closesocket(client);
                continue;
            }
            sendLine(client, busy_ ? sim_link::refusalLine(sim_link::Refusal::busy, "another client holds the link")
                                   : sim_link::welcomeLine());
            const std::scoped_lock lock{mutex_};
            greeted_.push_back(client);
            arrived_.notify_all();
        }
    }

    bool busy_;
    std::string secret_;
    bool started_ = false;
    SOCKET socket_ = INVALID_SOCKET;
    unsigned short port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<SOCKET> greeted_;
    std::vector<std::string> received_;
    std::vector<SOCKET> clients_;
    std::thread greeter_;
};

class Ftd2xxLoopback : public testing::Test {
protected:
    void SetUp() override { ASSERT_NE(listener.port(), 0); }
    void TearDown() override { setSimulator(""); }

    // Lists and opens the simulated module; the listing's probe connection
    // comes first, then the device's own.
    SOCKET openDevice(FT_HANDLE& handle) {
        setSimulator(listener.address());
        EXPECT_EQ(listedCount(), 1u);
        EXPECT_EQ(FT_Open(0, &handle), FT_OK);
        listener.accept();
        return listener.accept();
    }

    Listener listener;
};

TEST_F(Ftd2xxLoopback, FindsNoDeviceWithoutTheSimulatorOrAtAnyOtherAddress) {
    const std::string port = std::to_string(listener.port());
    for (const std::string& address :
         std::vector<std::string>{"", "tcp:10.0.0.1:" + port, "tcp:localhost:" + port, "tcp:127.0.0.2:" + port,
                                  "127.0.0.1:" + port, "tcp:127.0.0.1:", "tcp:127.0.0.1:0", "tcp:127.0.0.1:65536",
                                  "tcp:127.0.0.1:" + port + "x", "C:\\zyn.sock"}) {
        setSimulator(address);
        EXPECT_EQ(listedCount(), 0u) << address;
        FT_HANDLE unopened = nullptr;
        EXPECT_EQ(FT_Open(0, &unopened), FT_DEVICE_NOT_FOUND) << address;
        EXPECT_EQ(unopened, nullptr) << address;
    }
}

// The stand-in proves that it holds the secret ZYN_SIMULATOR gives after the
// port, over a challenge of its own, without sending the secret.
TEST_F(Ftd2xxLoopback, ProvesItHoldsTheSecretWithoutSendingIt) {
    setSimulator(listener.address());
    EXPECT_EQ(listedCount(), 1u);
    const std::vector<std::string> lines = listener.received();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("ZYNSIM-HELLO 2 ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[0].size(), 15 + sim_link::kChallengeDigits) << lines[0];
    EXPECT_EQ(lines[1].rfind("ZYNSIM-PROOF ", 0), 0u) << lines[1];
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
    }
}

// A peer that cannot prove it holds the secret (another program on the port,
// or a stale ZYN_SIMULATOR value) is no module: nothing is listed, and the
// peer got only the stand-in's hellos, no proof and no secret.
TEST(Ftd2xxLoopbackImpostor, APeerWithoutTheSecretIsRefusedAndLearnsNothing) {
    Listener impostor{false, std::string(sim_link::kSecretDigits, 'e')};
    setSimulator(impostor.address(kSecret));
    EXPECT_EQ(listedCount(), 0u);
    FT_HANDLE unopened = nullptr;
    EXPECT_EQ(FT_Open(0, &unopened), FT_DEVICE_NOT_FOUND);
    for (const std::string& line : impostor.received()) {
        EXPECT_TRUE(line.empty() || line.rfind("ZYNSIM-HELLO 2 ", 0) == 0) << line;
    }
    setSimulator("");
}

// A module whose link another client holds is listed, and its open fails as
// a claimed chip's does.
TEST(Ftd2xxLoopbackBusy, AModuleHeldByAnotherClientRefusesTheOpen) {
    Listener busy{true};
    setSimulator(busy.address());
    EXPECT_EQ(listedCount(), 1u);
    FT_HANDLE unopened = nullptr;
    EXPECT_EQ(FT_Open(0, &unopened), FT_DEVICE_NOT_OPENED);
    EXPECT_EQ(unopened, nullptr);
    setSimulator("");
}

TEST_F(Ftd2xxLoopback, CarriesTheBytesBothWaysAndReportsAShortRead) {
    FT_HANDLE handle = nullptr;
    const SOCKET module = openDevice(handle);
    ASSERT_NE(module, INVALID_SOCKET);
    ASSERT_EQ(FT_SetTimeouts(handle, kReplyTimeoutMs, kReplyTimeoutMs), FT_OK);
    ASSERT_EQ(FT_Purge(handle, FT_PURGE_RX), FT_OK);

    std::vector<std::uint8_t> request{0x11, 0x22, 0x33, 0x00, 0xFF};
    std::uint32_t written = 0;
    ASSERT_EQ(FT_Write(handle, request.data(), static_cast<std::uint32_t>(request.size()), &written), FT_OK);
    EXPECT_EQ(written, request.size());
    std::vector<char> received(request.size());
    ASSERT_EQ(::recv(module, received.data(), static_cast<int>(received.size()), MSG_WAITALL),
              static_cast<int>(request.size()));
    EXPECT_EQ(std::vector<std::uint8_t>(received.begin(), received.end()), request);

    const char reply[] = {'\x5A', '\x00', '\xA5'};
    ASSERT_EQ(::send(module, reply, sizeof(reply), 0), static_cast<int>(sizeof(reply)));
    std::vector<std::uint8_t> into(sizeof(reply));
    std::uint32_t got = 0;
    ASSERT_EQ(FT_Read(handle, into.data(), static_cast<std::uint32_t>(into.size()), &got), FT_OK);
    EXPECT_EQ(got, sizeof(reply));
    EXPECT_EQ(into, (std::vector<std::uint8_t>{0x5A, 0x00, 0xA5}));

    // Nothing more comes: the read ends at its timeout with what arrived.
    ASSERT_EQ(FT_SetTimeouts(handle, kShortTimeoutMs, kShortTimeoutMs), FT_OK);
    ASSERT_EQ(::send(module, reply, 1, 0), 1);
    got = 0;
    EXPECT_EQ(FT_Read(handle, into.data(), static_cast<std::uint32_t>(into.size()), &got), FT_OK);
    EXPECT_EQ(got, 1u);
    EXPECT_EQ(FT_Close(handle), FT_OK);
}

TEST_F(Ftd2xxLoopback, ASimulatorThatHangsUpFailsTheNextRead) {
    FT_HANDLE handle = nullptr;
    const SOCKET module = openDevice(handle);
    ASSERT_NE(module, INVALID_SOCKET);
    ASSERT_EQ(FT_SetTimeouts(handle, kReplyTimeoutMs, kReplyTimeoutMs), FT_OK);
    ::shutdown(module, SD_BOTH);
    std::uint8_t byte = 0;
    std::uint32_t got = 0;
    EXPECT_EQ(FT_Read(handle, &byte, 1, &got), FT_IO_ERROR);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(FT_Close(handle), FT_OK);
}

}  // namespace
