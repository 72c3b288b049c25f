// The zynsim program over its sockets: the driver's requests on the module
// socket, the control commands, the socket files it makes and refuses to
// replace, and its stop on a signal.
#include <gtest/gtest.h>

#include "module_map/registers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "tests/support/files/temp_directory.h"
#include "tests/zynsim/control_line.h"
#include "tests/zynsim/greeted_link.h"
#include "tests/zynsim/model/wire_messages.h"
#include "tests/support/process/zynsim_process.h"
#include "sim_link/simulator_address.h"
#include "zynsim/client/control_client.h"
#include "zynsim/client/request_view.h"
#include "zynsim/server/sim_server.h"
#include "zynsim/server/unix_listening_socket_posix.h"

namespace {

using nlohmann::json;
using zynsim::UniqueFd;
using zynsim_test::ZynsimProcess;

constexpr int kReplyPatienceMs = 5000;
// How long a withheld reply is waited for before the test takes it as absent.
constexpr int kSilenceMs = 200;
// A watcher is fed a write this often, this many times at most, until it shows one.
constexpr int kWriteIntervalMs = 50;
constexpr std::uint32_t kPatienceWrites = 200;

void sendBytes(const UniqueFd& fd, const std::vector<std::uint8_t>& bytes) {
    ASSERT_EQ(::send(fd.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
}

// Up to count bytes, as many as arrive before the module falls silent.
std::vector<std::uint8_t> receiveBytes(const UniqueFd& fd, std::size_t count, int patienceMs = kReplyPatienceMs) {
    std::vector<std::uint8_t> bytes(count);
    std::size_t got = 0;
    while (got < count) {
        pollfd watched{fd.get(), POLLIN, 0};
        if (::poll(&watched, 1, patienceMs) <= 0) {
            break;
        }
        const ssize_t n = ::recv(fd.get(), bytes.data() + got, count - got, 0);
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

// True when the peer closed the connection.
bool closedByPeer(const UniqueFd& fd) {
    pollfd watched{fd.get(), POLLIN, 0};
    if (::poll(&watched, 1, kReplyPatienceMs) <= 0) {
        return false;
    }
    char byte = 0;
    return ::recv(fd.get(), &byte, 1, 0) == 0;
}

class ZynsimProgramTest : public ::testing::Test {
protected:
    test_support::TempDirectory directory{"zynsim-test"};
    std::string modulePath = directory.file("module.sock");
    std::string controlPath = directory.file("control.sock");

    std::unique_ptr<ZynsimProcess> start() {
        auto process =
            std::make_unique<ZynsimProcess>(std::vector<std::string>{"--socket", modulePath, "--control", controlPath});
        EXPECT_TRUE(process->waitUntilListening());
        return process;
    }

    json control(const json& request) { return zynsim_test::askControl(controlPath, request); }

    // A read of a 16-bit aligned word over the module socket.
    std::optional<zynsim_test::Reply> readWord(const UniqueFd& fd, std::uint32_t address) {
        sendBytes(fd, zynsim_test::readRequest(address, 16));
        return zynsim_test::decodeReply(receiveBytes(fd, 36));
    }
};

TEST_F(ZynsimProgramTest, ServesWritesAndReadsAndReportsThemOnTheControlSocket) {
    auto process = start();
    struct stat status {};
    ASSERT_EQ(::stat(modulePath.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600U);
    ASSERT_EQ(::stat(controlPath.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600U);

    const UniqueFd link = zynsim_test::greetedLink(modulePath);
    // One request split over two sends, then a read.
    const auto write = zynsim_test::writeRequest(0x800410, 24, 0x00ABCDEFU);
    sendBytes(link, {write.begin(), write.begin() + 11});
    sendBytes(link, {write.begin() + 11, write.end()});
    sendBytes(link, zynsim_test::readRequest(0x800410, 32));
    const auto reply = zynsim_test::decodeReply(receiveBytes(link, 40));
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->tagsRight);
    EXPECT_EQ(reply->words, (std::vector<std::uint16_t>{0xCDEF, 0x00AB}));

    EXPECT_EQ(control({{"cmd", "read"}, {"address", "0x800410"}, {"width", 24}}),
              (json{{"ok", true}, {"value", 0xABCDEF}}));
    EXPECT_EQ(control({{"cmd", "read"}, {"address", 0x100}, {"width", 1}})["value"], 1);
    json requests = control({{"cmd", "requests"}})["requests"];
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_LE(requests[0]["time"], requests[1]["time"]);
    for (json& request : requests) {
        request.erase("time");
    }
    EXPECT_EQ(
        requests[0],
        (json{{"command", "write"}, {"address", 0x800410}, {"bitCount", 24}, {"value", 0xABCDEF}, {"number", 1}}));
    EXPECT_EQ(requests[1], (json{{"command", "read"},
                                 {"address", 0x800410},
                                 {"bitCount", 32},
                                 {"value", 1},
                                 {"number", 2},
                                 {"returned", 0x00ABCDEF}}));  // what the read returned, the lower word lowest
    // Only the later ones, for a reader that has seen the first.
    const json later = control({{"cmd", "requests"}, {"after", 1}})["requests"];
    ASSERT_EQ(later.size(), 1U);
    EXPECT_EQ(later[0]["number"], 2);
    EXPECT_EQ(control({{"cmd", "status"}})["connected"], true);

    EXPECT_EQ(control({{"cmd", "clear-requests"}})["ok"], true);
    EXPECT_TRUE(control({{"cmd", "requests"}})["requests"].empty());
    control({{"cmd", "write"}, {"address", 0x800500}, {"width", 8}, {"value", 0x5A}});
    EXPECT_EQ(control({{"cmd", "reset"}})["ok"], true);
    EXPECT_EQ(control({{"cmd", "read"}, {"address", 0x800410}, {"width", 24}})["value"], 0);
    EXPECT_EQ(control({{"cmd", "read"}, {"address", 0x800500}, {"width", 8}})["value"], 0);
}

// A write has no answer: what the control socket shows right after it must
// already include it. Requests and registers are shown by register name.
TEST_F(ZynsimProgramTest, ShowsWritesAtOnceAndByRegisterName) {
    auto process = start();
    const UniqueFd link = zynsim_test::greetedLink(modulePath);
    constexpr std::uint32_t kTsPhrase3Instance2 = module_map::instanceAddress(module_map::reg::TSPhrase3.address, 2);
    sendBytes(link, zynsim_test::writeRequest(kTsPhrase3Instance2, 5, 3));

    const json requests = control({{"cmd", "requests"}});
    ASSERT_EQ(requests["requests"].size(), 1U);
    EXPECT_EQ(requests["requests"][0]["register"], "TSPhrase3");
    EXPECT_EQ(requests["requests"][0]["instance"], 2);
    const json registers = control({{"cmd", "registers"}, {"instance", 2}, {"prefix", "TSPhrase3"}});
    EXPECT_EQ(
        registers["registers"],
        (json::array({json{
            {"name", "TSPhrase3"}, {"instance", 2}, {"address", kTsPhrase3Instance2}, {"width", 5}, {"value", 3}}})));
    EXPECT_EQ(control({{"cmd", "registers"}})["registers"].size(), 98U);
    EXPECT_EQ(control({{"cmd", "registers"}, {"instance", 64}})["ok"], false);
}

TEST_F(ZynsimProgramTest, ReplyFaultsReachTheClient) {
    auto process = start();
    const UniqueFd link = zynsim_test::greetedLink(modulePath);
    EXPECT_EQ(control({{"cmd", "wrong-echo"}, {"field", 2}})["ok"], true);
    auto reply = readWord(link, 0x800400);
    ASSERT_TRUE(reply);
    EXPECT_NE(reply->address, 0x800400U);
    EXPECT_EQ(control({{"cmd", "wrong-tag"}, {"byte", 5}})["ok"], true);
    reply = readWord(link, 0x800400);
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->tagsRight);
    EXPECT_EQ(control({{"cmd", "short-reply"}, {"bytes", 3}})["ok"], true);
    sendBytes(link, zynsim_test::readRequest(0x800400, 16));
    EXPECT_EQ(receiveBytes(link, 36, kSilenceMs).size(), 33U);
    EXPECT_EQ(control({{"cmd", "no-answer"}})["ok"], true);
    sendBytes(link, zynsim_test::readRequest(0x800400, 16));
    EXPECT_TRUE(receiveBytes(link, 36, kSilenceMs).empty());
    reply = readWord(link, 0x800400);
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->tagsRight);
    EXPECT_EQ(reply->address, 0x800400U);
}

TEST_F(ZynsimProgramTest, ConnectionFaults) {
    auto process = start();
    {
        const UniqueFd link = zynsim_test::greetedLink(modulePath);
        ASSERT_TRUE(readWord(link, 0x800400));  // connected and served
        EXPECT_EQ(control({{"cmd", "drop-connection"}})["dropped"], true);
        EXPECT_TRUE(closedByPeer(link));
    }
    EXPECT_EQ(control({{"cmd", "drop-connection"}})["dropped"], false);
    {
        EXPECT_EQ(control({{"cmd", "drop-after"}, {"requests", 2}})["ok"], true);
        const UniqueFd link = zynsim_test::greetedLink(modulePath);
        sendBytes(link, zynsim_test::writeRequest(0x800400, 4, 1U));
        ASSERT_TRUE(readWord(link, 0x800400));  // the second request is still answered
        EXPECT_TRUE(closedByPeer(link));
    }
    EXPECT_EQ(control({{"cmd", "refuse-connections"}, {"on", true}})["ok"], true);
    EXPECT_THROW(zynsim::connectUnix(modulePath), zynsim::SocketError);
    EXPECT_EQ(control({{"cmd", "status"}})["refusing"], true);
    EXPECT_EQ(control({{"cmd", "refuse-connections"}, {"on", false}})["ok"], true);
    const UniqueFd link = zynsim_test::greetedLink(modulePath);
    EXPECT_TRUE(readWord(link, 0x100));
}

// One client at a time, as a chip allows one open: a second is refused as
// busy while the first holds the link, and the first's traffic, a request
// cut in half included, is untouched. Once the holder closes, the next one is
// let in.
TEST_F(ZynsimProgramTest, OneClientHoldsTheLinkUntilItCloses) {
    auto process = start();
    std::optional<UniqueFd> first{zynsim_test::greetedLink(modulePath)};
    ASSERT_TRUE(first->valid());
    ASSERT_TRUE(readWord(*first, 0x800400));
    const auto whole = zynsim_test::writeRequest(0x800400, 16, 0xBEEFU);
    const std::vector<std::uint8_t> half(whole.begin(), whole.begin() + 26);
    const std::vector<std::uint8_t> rest(whole.begin() + 26, whole.end());
    sendBytes(*first, half);

    const UniqueFd second = zynsim::connectUnix(modulePath);
    EXPECT_EQ(zynsim_test::greet(second).rfind("ZYNSIM-REFUSED busy ", 0), 0U);
    EXPECT_TRUE(closedByPeer(second));
    EXPECT_EQ(control({{"cmd", "status"}})["connected"], true);

    sendBytes(*first, rest);
    const auto held = readWord(*first, 0x800400);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->words, std::vector<std::uint16_t>{0xBEEF});

    first.reset();
    const UniqueFd next = zynsim_test::greetedLink(modulePath);
    ASSERT_TRUE(next.valid()) << "the link was not free again once its holder closed";
    const auto reply = readWord(next, 0x800400);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->words, std::vector<std::uint16_t>{0xBEEF});
    process->signal(SIGTERM);
    EXPECT_EQ(process->exitCode(), 0);
    EXPECT_NE(process->allErrors().find("another client holds the link"), std::string::npos);
}

// Wire bytes without a greeting, a greeting of another version or without
// its challenge, and a line longer than a greeting's, line end or not, are
// refused before the model sees anything.
TEST_F(ZynsimProgramTest, AConnectionThatDoesNotGreetIsRefusedUnread) {
    auto process = start();
    struct Case {
        const char* what;
        std::string sent;
        std::string refusal;
    };
    const auto request = zynsim_test::writeRequest(0x800400, 16, 0x1234U);
    const std::string challenge(sim_link::kChallengeDigits, 'a');
    const std::string tooLong = "ZYNSIM-REFUSED greeting a greeting line is at most 160 bytes";
    const std::vector<Case> cases{
        {"wire bytes", std::string(request.begin(), request.end()) + "\n", "ZYNSIM-REFUSED greeting "},
        {"another version", "ZYNSIM-HELLO 1 -\n", "ZYNSIM-REFUSED version this module speaks greeting version 2"},
        {"no challenge", "ZYNSIM-HELLO 2 -\n", "ZYNSIM-REFUSED greeting "},
        // A hello of version 2 in every other way: its version with 2952 leading zeros.
        {"a 3000-byte hello", "ZYNSIM-HELLO " + std::string(2952, '0') + "2 " + challenge + "\n", tooLong},
        {"160 bytes and no line end", std::string(160, 'x'), tooLong},
    };
    for (const Case& c : cases) {
        const UniqueFd fd = zynsim::connectUnix(modulePath);
        sendBytes(fd, std::vector<std::uint8_t>(c.sent.begin(), c.sent.end()));
        const auto answer = receiveBytes(fd, 200);
        EXPECT_EQ(std::string(answer.begin(), answer.end()).rfind(c.refusal, 0), 0U)
            << c.what << ": " << std::string(answer.begin(), answer.end());
    }
    EXPECT_EQ(control({{"cmd", "status"}})["requestsDecoded"], 0);
    EXPECT_EQ(control({{"cmd", "status"}})["connected"], false);
    EXPECT_EQ(control({{"cmd", "read"}, {"address", "0x800400"}, {"width", 16}})["value"], 0);
}

// A field must lie in the register space (it does not wrap around to address
// 0), a key is given once, and a number too large for any request is called
// that; none of them changes the module.
TEST_F(ZynsimProgramTest, ControlRequestsOutsideTheRegisterSpaceOrWithATwiceGivenKeyAreRefused) {
    auto process = start();
    const std::string pastTheEnd = "ends past the register space, whose last bit is 4294967295";
    const struct {
        const char* line;
        const char* error;
    } refused[] = {
        {R"({"cmd":"write","address":4294967295,"width":64,"value":1})",
         "the field of 64 bits at 4294967295 ends past the register space, whose last bit is 4294967295"},
        {R"({"cmd":"write","address":"0xFFFFFFF0","width":17,"value":0})", "of 17 bits at 4294967280 ends past"},
        {R"({"cmd":"read","address":4294967233,"width":64})", "of 64 bits at 4294967233 ends past"},
        {R"({"cmd":"status","cmd":"reset"})", "the key \"cmd\" is given twice"},
        {R"({"cmd":"write","address":48,"width":16,"value":1,"value":2})", "the key \"value\" is given twice"},
        {"1e400", "a number out of range: '1e400'"},
        {R"({"cmd":"read","address":1e400,"width":1})", "a number out of range"},
        {R"({"cmd":"read","address":1e30,"width":1})", "\"address\" must be 0 to 4294967295, not 1e+30"},
        {R"({"cmd":"read","address":"99999999999999999999","width":1})",
         "\"address\" must be 0 to 4294967295, not '99999999999999999999'"},
        {R"({"cmd":"read","address":-1,"width":1})", "\"address\" must be 0 to 4294967295, not -1"},
    };
    const UniqueFd fd = zynsim::connectUnix(controlPath);
    for (const auto& c : refused) {
        ASSERT_TRUE(zynsim_test::sendLine(fd, std::string(c.line) + "\n"));
        const json answer = zynsim_test::readControlAnswer(fd);
        EXPECT_EQ(answer["ok"], false) << c.line;
        EXPECT_NE(answer.value("error", "").find(c.error), std::string::npos) << c.line << ": " << answer;
    }
    EXPECT_EQ(control({{"cmd", "read"}, {"address", 0x30}, {"width", 16}})["value"], 20417) << "HardwareSerialNum";
    // The last bits of the space are a field like any other.
    EXPECT_EQ(control({{"cmd", "write"}, {"address", 4294967232U}, {"width", 64}, {"value", 7}})["ok"], true);
    EXPECT_EQ(control({{"cmd", "read"}, {"address", 4294967295U}, {"width", 1}})["value"], 0);
    EXPECT_EQ(control({{"cmd", "read"}, {"address", 4294967232U}, {"width", 3}})["value"], 7);

    // The client mode refuses the same before it sends anything.
    ZynsimProcess twice({"--control", controlPath, "--send", R"({"cmd":"status","cmd":"reset"})"});
    EXPECT_EQ(twice.exitCode(), 2);
    EXPECT_NE(twice.allErrors().find("the key \"cmd\" is given twice"), std::string::npos) << twice.allErrors();
    EXPECT_EQ(control({{"cmd", "read"}, {"address", 4294967232U}, {"width", 3}})["value"], 7) << "no reset";
}

TEST_F(ZynsimProgramTest, BadControlRequestsGetErrorsAndTheServerCarriesOn) {
    auto process = start();
    const UniqueFd fd = zynsim::connectUnix(controlPath);
    const std::string lines =
        "this is not json\n"
        "[1,2]\n"
        "{\"cmd\":\"fly\"}\n"
        "{\"address\":1}\n"
        "{\"cmd\":\"read\",\"address\":-1,\"width\":8}\n"
        "{\"cmd\":\"read\",\"address\":\"0x1zz\",\"width\":8}\n"
        "{\"cmd\":\"read\",\"address\":4294967296,\"width\":8}\n"
        "{\"cmd\":\"read\",\"address\":16,\"width\":65}\n"
        "{\"cmd\":\"write\",\"address\":16,\"width\":4,\"value\":16}\n"
        "{\"cmd\":\"wrong-echo\",\"field\":5}\n"
        "{\"cmd\":\"refuse-connections\",\"on\":1}\n"
        "{\"cmd\":\"drop-after\",\"requests\":0}\n"
        "{\"cmd\":\"short-reply\"}\n"
        // Bytes that are no UTF-8, inside a string and around the quoted start of a bad line.
        "{\"cmd\":\"req\x8b\x94sts\"}\n" +
        std::string(79, 'x') + "\u00e9 and more than eighty bytes\n";
    ASSERT_EQ(::send(fd.get(), lines.data(), lines.size(), MSG_NOSIGNAL), static_cast<ssize_t>(lines.size()));
    for (int k = 0; k < 15; ++k) {
        const json answer = zynsim_test::readControlAnswer(fd);
        EXPECT_EQ(answer["ok"], false) << "line " << k;
        EXPECT_TRUE(answer["error"].is_string() && !answer["error"].get<std::string>().empty()) << "line " << k;
    }
    EXPECT_EQ(control({{"cmd", "read"}, {"address", 0x100}, {"width", 1}})["value"], 1);
}

// A request is one JSON value with nothing after it, a string holding a NUL
// is quoted whole, and reset zeroes every counter of status.
TEST_F(ZynsimProgramTest, RequestsAreTakenWholeAndResetZeroesEveryCounter) {
    auto process = start();
    const UniqueFd fd = zynsim::connectUnix(controlPath);
    const std::string lines = std::string("{\"cmd\":\"status\"}\0{\"cmd\":\"reset\"}\n", 33) +
                              "{\"cmd\":\"fl\\u0000y\"}\n{\"cmd\":\"requests\",\"limit\":0}\n";
    ASSERT_EQ(::send(fd.get(), lines.data(), lines.size(), MSG_NOSIGNAL), static_cast<ssize_t>(lines.size()));
    const json afterNul = zynsim_test::readControlAnswer(fd);
    EXPECT_EQ(afterNul["ok"], false);
    EXPECT_NE(afterNul.value("error", "").find("a NUL byte at byte 16"), std::string::npos) << afterNul;
    const json withNul = zynsim_test::readControlAnswer(fd);
    EXPECT_NE(withNul.value("error", "").find(std::string("\"fl\0y\"", 6)), std::string::npos) << withNul;
    const json noLimit = zynsim_test::readControlAnswer(fd);
    EXPECT_NE(noLimit.value("error", "").find("\"limit\" must be 1 to 100000"), std::string::npos) << noLimit;

    const UniqueFd link = zynsim_test::greetedLink(modulePath);
    sendBytes(link, {0xFF, 0xFF, 0xFF});
    ASSERT_TRUE(readWord(link, 0x100));
    const json before = control({{"cmd", "status"}});
    EXPECT_EQ(before["bytesSkipped"], 3);
    EXPECT_EQ(control({{"cmd", "reset"}})["ok"], true);
    const json after = control({{"cmd", "status"}});
    for (const char* counter : {"requestsDecoded", "repliesSent", "bytesSkipped"}) {
        EXPECT_EQ(after[counter], 0) << counter;
    }
}

// A full history is answered in pages of the default limit, each written as
// the socket drains; the memory of a long answer goes back afterwards.
TEST_F(ZynsimProgramTest, AFullHistoryIsAnsweredInPagesAndLeavesNoMemoryBehind) {
    auto process = start();
    const auto residentKiB = [&process] {
        std::ifstream status("/proc/" + std::to_string(process->pid()) + "/status");
        std::string field;
        long kib = 0;
        while (status >> field) {
            if (field == "VmRSS:") {
                status >> kib;
            }
        }
        return kib;
    };
    const UniqueFd link = zynsim_test::greetedLink(modulePath);
    const auto one = zynsim_test::writeRequest(0x800400, 16, 0x1234U);
    constexpr std::uint64_t kFull = 100000;
    std::vector<std::uint8_t> many;
    for (std::uint64_t k = 0; k < kFull; ++k) {
        many.insert(many.end(), one.begin(), one.end());
    }
    for (std::size_t sent = 0; sent < many.size();) {
        const ssize_t put = ::send(link.get(), many.data() + sent, many.size() - sent, MSG_NOSIGNAL);
        ASSERT_GT(put, 0) << std::strerror(errno);
        sent += static_cast<std::size_t>(put);
    }
    ASSERT_TRUE(readWord(link, 0x800400));  // every write before it is decoded
    const long before = residentKiB();

    // Long answers, read in large pieces.
    const UniqueFd asking = zynsim::connectUnix(controlPath);
    std::string received;
    const auto ask = [&asking, &received](const json& request) {
        const std::string line = request.dump() + "\n";
        EXPECT_EQ(::send(asking.get(), line.data(), line.size(), MSG_NOSIGNAL), static_cast<ssize_t>(line.size()));
        std::vector<char> chunk(1 << 20);
        std::size_t end = 0;
        while ((end = received.find('\n')) == std::string::npos) {
            pollfd watched{asking.get(), POLLIN, 0};
            const ssize_t got =
                ::poll(&watched, 1, kReplyPatienceMs) > 0 ? ::recv(asking.get(), chunk.data(), chunk.size(), 0) : 0;
            if (got <= 0) {
                return json();
            }
            received.append(chunk.data(), static_cast<std::size_t>(got));
        }
        json answer = json::parse(received.substr(0, end), nullptr, false);
        received.erase(0, end + 1);
        return answer;
    };
    const json first = ask({{"cmd", "requests"}});
    EXPECT_EQ(first["requests"].size(), 10000U);
    EXPECT_EQ(first["more"], true);
    EXPECT_EQ(first["last"], first["requests"].back()["number"]);
    const json rest = ask({{"cmd", "requests"}, {"after", first["last"]}, {"limit", kFull}});
    EXPECT_EQ(rest["more"], false);
    // The history holds the newest kFull: the read above pushed the oldest out.
    EXPECT_EQ(rest["requests"].size(), kFull - 10000);
    EXPECT_EQ(rest["requests"].front()["number"], first["last"].get<std::uint64_t>() + 1);
    // The answers are some 14 MB of text; their memory must not stay. Under
    // AddressSanitizer freed memory stays resident in its quarantine.
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(residentKiB() - before, 16 * 1024) << "KiB kept after the answers";
#else
    static_cast<void>(before);
#endif
}

TEST_F(ZynsimProgramTest, ClientModePrintsTheResponses) {
    auto server = start();
    const auto run = [this](const std::vector<std::string>& sends) {
        std::vector<std::string> arguments{"--control", controlPath};
        for (const std::string& send : sends) {
            arguments.insert(arguments.end(), {"--send", send});
        }
        ZynsimProcess client(arguments);
        const auto code = client.exitCode();
        return std::pair{code.value_or(-1), client.allOutput() + client.allErrors()};
    };
    auto [code, output] = run({R"({"cmd":"read","address":"0x100","width":1})", R"({"cmd":"status"})"});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(output.substr(0, output.find('\n')), R"({"ok":true,"value":1})");
    std::tie(code, output) = run({R"({"cmd":"read"})"});
    EXPECT_EQ(code, 1);
    EXPECT_NE(output.find(R"("ok":false)"), std::string::npos);
    std::tie(code, output) = run({"not json"});
    EXPECT_EQ(code, 2);
    EXPECT_NE(output.find("not a JSON object"), std::string::npos);
    std::filesystem::remove(controlPath);
    std::tie(code, output) = run({R"({"cmd":"status"})"});
    EXPECT_EQ(code, 2);
}

TEST_F(ZynsimProgramTest, AClientPointedAtTheModuleSocketSaysSoAndLeavesTheLinkAlone) {
    auto server = start();
    const UniqueFd link = zynsim_test::greetedLink(modulePath);
    ASSERT_TRUE(readWord(link, 0x800400));
    for (const char* command : {"requests", "watch"}) {
        ZynsimProcess client({"--control", modulePath, command});
        EXPECT_EQ(client.exitCode(), 2) << command;
        const std::string errors = client.allErrors();
        EXPECT_NE(errors.find("is the module socket"), std::string::npos) << errors;
        EXPECT_NE(errors.find("give --control " + controlPath), std::string::npos) << errors;
    }
    EXPECT_TRUE(readWord(link, 0x800400));  // still the driver's link
}

TEST_F(ZynsimProgramTest, RefusesToReplaceAnythingButItsOwnStaleSocket) {
    { std::ofstream(modulePath) << "keep me"; }
    ZynsimProcess onFile({"--socket", modulePath, "--control", controlPath});
    EXPECT_EQ(onFile.exitCode(), 1);
    EXPECT_NE(onFile.allErrors().find("not a socket"), std::string::npos);
    std::string kept;
    std::getline(std::ifstream(modulePath), kept);
    EXPECT_EQ(kept, "keep me");
    EXPECT_FALSE(std::filesystem::exists(controlPath));  // nothing left behind
    std::filesystem::remove(modulePath);

    auto running = start();
    ZynsimProcess second({"--socket", modulePath, "--control", directory.file("other.sock")});
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_NE(second.allErrors().find("in use"), std::string::npos);
    EXPECT_TRUE(zynsim::connectUnix(modulePath));  // the first still serves

    // A socket nobody listens on is stale, and is replaced.
    running->signal(SIGKILL);
    running->exitCode();
    running.reset();
    ASSERT_TRUE(std::filesystem::is_socket(modulePath));
    auto restarted = start();
    EXPECT_TRUE(zynsim::connectUnix(modulePath));
}

TEST_F(ZynsimProgramTest, ControlClientsPastTheCapAreRefused) {
    auto process = start();
    std::vector<UniqueFd> held;
    for (std::size_t k = 0; k < zynsim::kMaxControlClients; ++k) {
        held.push_back(zynsim::connectUnix(controlPath));
        const std::string status = "{\"cmd\":\"status\"}\n";
        ASSERT_EQ(::send(held.back().get(), status.data(), status.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(status.size()));
        ASSERT_EQ(zynsim_test::readControlAnswer(held.back())["ok"], true) << "client " << k;
    }
    const UniqueFd refused = zynsim::connectUnix(controlPath);
    const json answer = zynsim_test::readControlAnswer(refused);
    EXPECT_EQ(answer["ok"], false);
    EXPECT_NE(answer.value("error", "").find("too many control clients"), std::string::npos) << answer;
    EXPECT_TRUE(closedByPeer(refused));

    held.pop_back();
    EXPECT_EQ(control({{"cmd", "status"}})["ok"], true) << "a place became free";
}

// Answers that pile up unread, from either socket: 20,000 register lists
// would be some 160 MB, 200,000 read replies some 7 MB.
TEST_F(ZynsimProgramTest, APeerThatReadsNoAnswersIsDisconnected) {
    struct Peer {
        const char* name;
        bool control;
        std::string request;
        int requests;
    };
    const std::vector<uint8_t> read = zynsim_test::readRequest(0x100, 16);
    const std::vector<Peer> peers{{"control client", true, "{\"cmd\":\"registers\"}\n", 20000},
                                  {"module client", false, std::string(read.begin(), read.end()), 200000}};
    auto process = start();
    for (const Peer& peer : peers) {
        const UniqueFd greedy = peer.control ? zynsim::connectUnix(controlPath) : zynsim_test::greetedLink(modulePath);
        for (int k = 0; k < peer.requests; ++k) {
            if (::send(greedy.get(), peer.request.data(), peer.request.size(), MSG_NOSIGNAL) < 0) {
                break;  // disconnected
            }
        }
        // What was queued before the disconnection, then the end of the stream.
        std::vector<char> chunk(std::size_t{64} * 1024);
        std::size_t unread = 0;
        ssize_t got = 0;
        while ((got = ::recv(greedy.get(), chunk.data(), chunk.size(), 0)) > 0 &&
               unread < 16 * zynsim::kMaxQueuedOutput) {
            unread += static_cast<std::size_t>(got);
        }
        EXPECT_LE(got, 0) << peer.name << " still connected after " << unread << " bytes";
        EXPECT_EQ(control({{"cmd", "status"}})["ok"], true) << "the others are still served";
    }
    process->signal(SIGTERM);
    EXPECT_EQ(process->exitCode(), 0);
    const std::string errors = process->allErrors();
    for (const Peer& peer : peers) {
        EXPECT_NE(errors.find(std::string("the ") + peer.name + " left"), std::string::npos) << errors;
    }
}

// With its descriptors used up, zynsim waits for one to become free instead
// of trying the waiting connection again and again.
TEST_F(ZynsimProgramTest, NoDescriptorLeftForAConnectionPausesAccepting) {
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit few = saved;
    few.rlim_cur = 12;  // the standard streams, the sockets, a few clients
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
    auto process = start();
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);

    // Fewer than the listen backlog wait beyond those accepted, so no connect blocks.
    std::vector<UniqueFd> clients;
    for (int k = 0; k < 9; ++k) {
        clients.push_back(zynsim::connectUnix(controlPath));
    }
    const auto cpuTicks = [&process] {
        std::ifstream stat("/proc/" + std::to_string(process->pid()) + "/stat");
        std::string field;
        long ticks = 0;
        for (int k = 1; k <= 15 && stat >> field; ++k) {
            if (k == 14 || k == 15) {  // utime, stime
                ticks += std::stol(field);
            }
        }
        return ticks;
    };
    ::usleep(200 * 1000);
    const long before = cpuTicks();
    ::usleep(1000 * 1000);
    const long used = cpuTicks() - before;
    EXPECT_LT(used, ::sysconf(_SC_CLK_TCK) / 4) << "zynsim spun while it could not accept";

    clients.clear();
    EXPECT_EQ(control({{"cmd", "status"}})["ok"], true) << "serving again once descriptors are free";
    process->signal(SIGTERM);
    EXPECT_EQ(process->exitCode(), 0);
    EXPECT_NE(process->allErrors().find("cannot accept a connection: Too many open files"), std::string::npos);
}

// For D2XX stand-ins without Unix-domain sockets (FTD2XX.dll under Wine), and
// any driver over TCP. Any local user can reach the port: only a driver that
// proves it holds the listener's secret is let in, the secret itself never
// crosses the link, and whatever else comes is refused with a line on
// standard error, having read or changed nothing.
class LoopbackListenerTest : public ZynsimProgramTest {
protected:
    void SetUp() override {
        process = std::make_unique<ZynsimProcess>(
            std::vector<std::string>{"--socket", modulePath, "--control", controlPath, "--listen", "127.0.0.1:0"});
        const std::string announced = "zynsim: listening on 127.0.0.1:";
        std::string line;
        ASSERT_TRUE(process->waitForLine(announced, &line));
        port = static_cast<std::uint16_t>(std::stoul(line.substr(announced.size())));
        const std::string ready = "zynsim: ready, ZYN_SIMULATOR=";
        ASSERT_TRUE(process->waitForLine(ready, &line));
        value = line.substr(ready.size());
        const std::string prefix = "tcp:127.0.0.1:" + std::to_string(port) + ":";
        ASSERT_EQ(value.rfind(prefix, 0), 0U) << value;
        secret = value.substr(prefix.size());
        ASSERT_TRUE(sim_link::wellFormedSecret(secret)) << secret;
    }

    // The module's answer to a hello with this challenge: its challenge and its proof.
    struct Challenged {
        UniqueFd fd;
        std::string serverChallenge;
        std::string serverProof;
    };
    Challenged challenged(const std::string& clientChallenge) {
        Challenged c{zynsim_test::loopbackConnection(port), {}, {}};
        EXPECT_TRUE(zynsim_test::sendLine(c.fd, "ZYNSIM-HELLO 2 " + clientChallenge + "\n"));
        const std::string line = zynsim_test::receiveLine(c.fd);
        const std::string start = "ZYNSIM-CHALLENGE 2 ";
        EXPECT_EQ(line.rfind(start, 0), 0U) << line;
        EXPECT_EQ(line.find(secret), std::string::npos) << "the secret crossed the link";
        if (line.size() == start.size() + sim_link::kChallengeDigits + 1 + sim_link::kProofDigits) {
            c.serverChallenge = line.substr(start.size(), sim_link::kChallengeDigits);
            c.serverProof = line.substr(start.size() + sim_link::kChallengeDigits + 1);
        }
        return c;
    }

    std::unique_ptr<ZynsimProcess> process;
    std::uint16_t port = 0;
    std::string value;
    std::string secret;
};

TEST_F(LoopbackListenerTest, LetsInOnlyADriverThatProvesItHoldsTheSecret) {
    // The same value, for a reader of the file only.
    const std::string secretFile = modulePath + ".secret";
    struct stat status {};
    ASSERT_EQ(::stat(secretFile.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600U);
    std::string stored;
    std::getline(std::ifstream(secretFile), stored);
    EXPECT_EQ(stored, value);

    // The module proves itself first, over the driver's fresh challenge.
    const std::string clientChallenge(sim_link::kChallengeDigits, 'c');
    Challenged first = challenged(clientChallenge);
    EXPECT_EQ(first.serverProof,
              sim_link::greetingProof(sim_link::ProofRole::server, secret, clientChallenge, first.serverChallenge));
    const std::string proof =
        sim_link::greetingProof(sim_link::ProofRole::client, secret, clientChallenge, first.serverChallenge);

    // Not welcomed: the captured proof replayed on a new connection (whose
    // challenge is new), a proof made with another secret, a proof of the
    // module's own role, a hello of version 1 with the secret in it, and
    // a hello far longer than a greeting's line.
    std::string otherSecret = secret;
    otherSecret[0] = otherSecret[0] == '0' ? '1' : '0';
    Challenged replayed = challenged(clientChallenge);
    EXPECT_NE(replayed.serverChallenge, first.serverChallenge);
    EXPECT_TRUE(zynsim_test::sendLine(replayed.fd, "ZYNSIM-PROOF " + proof + "\n"));
    EXPECT_EQ(zynsim_test::receiveLine(replayed.fd).rfind("ZYNSIM-REFUSED secret ", 0), 0U);
    EXPECT_TRUE(closedByPeer(replayed.fd));
    for (const sim_link::ProofRole role : {sim_link::ProofRole::client, sim_link::ProofRole::server}) {
        Challenged other = challenged(clientChallenge);
        const std::string& key = role == sim_link::ProofRole::client ? otherSecret : secret;
        EXPECT_TRUE(zynsim_test::sendLine(
            other.fd,
            "ZYNSIM-PROOF " + sim_link::greetingProof(role, key, clientChallenge, other.serverChallenge) + "\n"));
        EXPECT_EQ(zynsim_test::receiveLine(other.fd).rfind("ZYNSIM-REFUSED secret ", 0), 0U);
    }
    const std::string challenge(sim_link::kChallengeDigits, 'a');
    for (const std::string& hello :
         {"ZYNSIM-HELLO 1 " + secret + "\n", "ZYNSIM-HELLO " + std::string(3000, '0') + "2 " + challenge + "\n"}) {
        const UniqueFd fd = zynsim_test::loopbackConnection(port);
        ASSERT_TRUE(zynsim_test::sendLine(fd, hello));
        const std::string answer = zynsim_test::receiveLine(fd);
        EXPECT_EQ(answer.rfind("ZYNSIM-REFUSED ", 0), 0U) << hello.size() << ": " << answer;
        EXPECT_EQ(answer.find("WELCOME"), std::string::npos);
    }
    EXPECT_EQ(control({{"cmd", "status"}})["connected"], false);

    // The first connection, still waiting, answers with its own proof.
    ASSERT_TRUE(zynsim_test::sendLine(first.fd, "ZYNSIM-PROOF " + proof + "\n"));
    ASSERT_TRUE(zynsim_test::welcomed(zynsim_test::receiveLine(first.fd)));
    sendBytes(first.fd, zynsim_test::writeRequest(0x800410, 24, 0x00ABCDEFU));
    const auto reply = readWord(first.fd, 0x800410);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->words, (std::vector<std::uint16_t>{0xCDEF}));
    EXPECT_EQ(control({{"cmd", "status"}})["connected"], true);
    EXPECT_EQ(control({{"cmd", "status"}})["requestsDecoded"], 2);

    process->signal(SIGTERM);
    EXPECT_EQ(process->exitCode(), 0);
    EXPECT_FALSE(std::filesystem::exists(secretFile));
    const std::string errors = process->allErrors();
    EXPECT_NE(errors.find(": it gave a proof that does not match the secret; nothing was read or changed"),
              std::string::npos)
        << errors;
}

// Loopback TCP alone, as zynsim serves on Windows and for a test kit: the
// module on one port, the control requests on another, each with a secret of
// its own that its clients prove they hold, and neither port taking the
// other's clients.
class ControlPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        process = std::make_unique<ZynsimProcess>(
            std::vector<std::string>{"--listen", "127.0.0.1:0", "--control", "tcp:127.0.0.1:0", "--exit-with-stdin"},
            zynsim_test::Input::pipe);
        std::string line;
        ASSERT_TRUE(process->waitForLine("zynsim: control on ", &line));
        control = portAndSecret(line.substr(std::string_view{"zynsim: control on "}.size()));
        ASSERT_TRUE(process->waitForLine("zynsim: listening on 127.0.0.1:"));
        ASSERT_TRUE(process->waitForLine("zynsim: ready, ZYN_SIMULATOR=", &line));
        module = portAndSecret(line.substr(std::string_view{"zynsim: ready, ZYN_SIMULATOR="}.size()));
        ASSERT_NE(control.secret, module.secret);
    }

    static sim_link::LoopbackAddress portAndSecret(const std::string& value) {
        std::string why;
        const auto address = sim_link::parseSimulatorAddress(value, why);
        const auto* loopback = address ? std::get_if<sim_link::LoopbackAddress>(&*address) : nullptr;
        EXPECT_TRUE(loopback != nullptr && !loopback->secret.empty()) << value << ": " << why;
        return loopback != nullptr ? *loopback : sim_link::LoopbackAddress{};
    }

    // The zynsim client mode against the control port, the secret in the
    // environment it starts with.
    std::unique_ptr<ZynsimProcess> client(const std::vector<std::string>& arguments, const char* secret) {
        if (secret != nullptr) {
            ::setenv(zynsim::kControlSecretVariable, secret, 1);
        }
        auto started = std::make_unique<ZynsimProcess>(arguments);
        ::unsetenv(zynsim::kControlSecretVariable);
        return started;
    }

    std::unique_ptr<ZynsimProcess> process;
    sim_link::LoopbackAddress control;
    sim_link::LoopbackAddress module;
};

TEST_F(ControlPortTest, ServesTheModuleAndTheControlRequestsOverLoopbackAlone) {
    const UniqueFd link = zynsim_test::loopbackConnection(module.port);
    ASSERT_TRUE(zynsim_test::welcomed(zynsim_test::greet(link, module.secret)));
    sendBytes(link, zynsim_test::writeRequest(0x800410, 24, 0x00ABCDEFU));

    // The write has no answer: the control request takes it in first.
    const std::string controlValue = "tcp:127.0.0.1:" + std::to_string(control.port);
    auto status = client({"--control", controlValue, "--send", R"({"cmd":"read","address":"0x800410","width":24})",
                          "--send", R"({"cmd":"status"})"},
                         control.secret.c_str());
    EXPECT_EQ(status->exitCode(), 0) << status->allErrors();
    const std::string answers = status->allOutput();
    EXPECT_NE(answers.find(R"({"ok":true,"value":11259375})"), std::string::npos) << answers;
    EXPECT_NE(answers.find(R"("connected":true)"), std::string::npos) << answers;

    // A control client of our own, line by line.
    const UniqueFd asking = zynsim_test::loopbackConnection(control.port);
    ASSERT_TRUE(zynsim_test::welcomed(zynsim_test::greet(asking, control.secret, sim_link::LinkKind::control)));
    ASSERT_TRUE(zynsim_test::sendLine(asking, R"({"cmd":"reset"})"
                                              "\n"));
    EXPECT_EQ(zynsim_test::readControlAnswer(asking), json({{"ok", true}}));

    // Closing its standard input stops it.
    process->closeInput();
    EXPECT_EQ(process->exitCode(), 0);
}

TEST_F(ControlPortTest, EachPortRefusesTheOtherPortsClientsAndWrongSecrets) {
    const struct {
        std::uint16_t port;
        std::string secret;
        sim_link::LinkKind kind;
        std::string answer;
    } refused[] = {
        {control.port, control.secret, sim_link::LinkKind::module,
         "ZYNSIM-REFUSED greeting this is zynsim's control port, not the module's link"},
        {module.port, module.secret, sim_link::LinkKind::control,
         "ZYNSIM-REFUSED greeting this is the module's link, not zynsim's control port"},
        {control.port, module.secret, sim_link::LinkKind::control, ""},  // the client sees no proof of its secret
    };
    for (const auto& attempt : refused) {
        const UniqueFd fd = zynsim_test::loopbackConnection(attempt.port);
        const std::string answer = zynsim_test::greet(fd, attempt.secret, attempt.kind);
        if (attempt.answer.empty()) {
            EXPECT_EQ(answer.rfind("ZYNSIM-CHALLENGE 2 ", 0), 0U) << answer;
        } else {
            EXPECT_EQ(answer, attempt.answer);
        }
    }
    const std::string controlValue = "tcp:127.0.0.1:" + std::to_string(control.port);
    auto wrong = client({"--control", controlValue, "--send", R"({"cmd":"status"})"}, module.secret.c_str());
    EXPECT_EQ(wrong->exitCode(), 2);
    EXPECT_NE(wrong->allErrors().find("is no zynsim holding the secret of ZYN_CONTROL_SECRET"), std::string::npos)
        << wrong->allErrors();

    // The secret never on a command line; without it in the environment,
    // nothing is asked.
    for (const auto& [arguments, hint] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"--control", controlValue + ":" + control.secret, "--send", "{}"}, "ZYN_CONTROL_SECRET"},
             {{"--control", controlValue, "requests"}, "ZYN_CONTROL_SECRET, as 32 lower-case hex digits"},
             {{"--listen", "127.0.0.1:0", "--control", "tcp:127.0.0.1:0:" + control.secret}, "without a secret"},
             {{"--listen", "127.0.0.1:0", "--control", "tcp:0.0.0.0:0"}, "only the loopback address is served"},
         }) {
        auto mistake = client(arguments, nullptr);
        EXPECT_EQ(mistake->exitCode(), 2) << hint;
        EXPECT_NE(mistake->allErrors().find(hint), std::string::npos) << mistake->allErrors();
    }
}

TEST_F(ZynsimProgramTest, ListensOnTheLoopbackAddressOnly) {
    for (const char* address : {"0.0.0.0:5000", "192.168.1.1:5000", "localhost:5000", "127.0.0.1",
                                "127.0.0.1:", "127.0.0.1:65536", "127.0.0.1:70000", "127.0.0.1:50x"}) {
        ZynsimProcess process({"--socket", modulePath, "--listen", address});
        EXPECT_EQ(process.exitCode(), 2) << address;
        EXPECT_NE(process.allErrors().find("--listen"), std::string::npos) << process.allErrors();
        EXPECT_FALSE(std::filesystem::exists(modulePath)) << address;
    }
    // A port another program holds is no mistake of the command line.
    const UniqueFd taken(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(::bind(taken.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(taken.get(), 1), 0);
    ASSERT_EQ(::getsockname(taken.get(), reinterpret_cast<sockaddr*>(&address), &length), 0);
    ZynsimProcess busy({"--socket", modulePath, "--listen", "127.0.0.1:" + std::to_string(ntohs(address.sin_port))});
    EXPECT_EQ(busy.exitCode(), 1);
    EXPECT_NE(busy.allErrors().find("cannot bind"), std::string::npos) << busy.allErrors();
}

TEST_F(ZynsimProgramTest, StopsCleanlyOnSigtermAndSigint) {
    for (const int signalNumber : {SIGTERM, SIGINT}) {
        auto process = start();
        const UniqueFd link = zynsim_test::greetedLink(modulePath);
        const UniqueFd idleControl = zynsim::connectUnix(controlPath);
        process->signal(signalNumber);
        EXPECT_EQ(process->exitCode(), 0) << strsignal(signalNumber);
        EXPECT_FALSE(std::filesystem::exists(modulePath));
        EXPECT_FALSE(std::filesystem::exists(controlPath));
    }
}

TEST_F(ZynsimProgramTest, ExplainsItselfAndRejectsBadCommandLines) {
    ZynsimProcess help({"--help"});
    EXPECT_EQ(help.exitCode(), 0);
    const std::string text = help.allOutput();
    for (const char* word : {"--socket", "--control", "--send", "drop-after", "refuse-connections", "wrong-echo",
                             "no-answer", "short-reply", "wrong-tag", "drop-connection", "clear-requests", "reset"}) {
        EXPECT_NE(text.find(word), std::string::npos) << word;
    }
    ZynsimProcess version({"--version"});
    EXPECT_EQ(version.exitCode(), 0);
    EXPECT_EQ(version.allOutput().rfind("zynsim ", 0), 0U);

    // Every mistake on the command line: exit code 2, a "zynsim:" message and,
    // for a slip of the keyboard, the option or command meant.
    const struct {
        std::vector<std::string> arguments;
        const char* hint;
    } mistakes[] = {
        {{}, "nothing to do"},
        {{"--send", "{}"}, "--send requires --control"},
        {{"--sokcet", "x"}, "did you mean '--socket'?"},
        {{"--control", "x", "wacth"}, "did you mean 'watch'?"},
        {{"--control", "x", "requests", "--prety"}, "did you mean '--pretty'?"},
        {{"--control", "x", "--send", "{}", "--prety"}, "did you mean '--pretty'?"},
        {{"--socket"}, "--socket"},
        {{"--socket", modulePath, "--listen", "127.0.0.1:70000"}, "no port 0 to 65535"},
        {{"--socket", "/" + std::string(120, 'x')}, "a socket path is 1 to 107 bytes long, not 121"},
        {{"--socket", modulePath, "--control", "/" + std::string(108, 'y')}, "1 to 107 bytes long"},
        {{"--socket", modulePath, "--control", modulePath}, "--control and --socket name the same path"},
        {{"--socket", modulePath, "--control", directory.path().string() + "/./module.sock"}, "the same path"},
    };
    for (const auto& mistake : mistakes) {
        ZynsimProcess run(mistake.arguments);
        EXPECT_EQ(run.exitCode(), 2) << mistake.hint;
        const std::string errors = run.allErrors();
        EXPECT_EQ(errors.rfind("zynsim: ", 0), 0U) << errors;
        EXPECT_NE(errors.find(mistake.hint), std::string::npos) << errors;
    }
}

TEST_F(ZynsimProgramTest, ShowsTheRequestsOneALineAndWatchesNewOnes) {
    auto server = start();
    ZynsimProcess none({"--control", controlPath, "requests", "--pretty"});
    EXPECT_EQ(none.exitCode(), 0);
    EXPECT_EQ(none.allOutput(), "no requests\n");

    constexpr std::uint32_t kSerialNumber = 0x1092;
    ZynsimProcess poke(
        {"--control", controlPath, "--pretty", "--send",
         R"({"cmd":"write","address":"0x30","width":16,"value":)" + std::to_string(kSerialNumber) + "}"});
    EXPECT_EQ(poke.exitCode(), 0);
    EXPECT_EQ(poke.allOutput(), "{\n  \"ok\": true\n}\n");  // --send --pretty: indented JSON
    const UniqueFd link = zynsim_test::greetedLink(modulePath);
    sendBytes(link, zynsim_test::writeRequest(0x800244, 2, 1U));
    sendBytes(link, zynsim_test::readRequest(0x30, 16));
    ASSERT_EQ(receiveBytes(link, 36).size(), 36U);

    ZynsimProcess pretty({"--control", controlPath, "requests", "--pretty"});
    EXPECT_EQ(pretty.exitCode(), 0);
    const std::string lines = pretty.allOutput();
    // A header names the columns; the time varies, the rest of each line is fixed.
    const auto first = lines.find('\n') + 1;
    const auto second = lines.find('\n', first) + 1;
    EXPECT_EQ(lines.substr(0, first), std::string(zynsim::kRequestHeader) + "\n") << lines;
    EXPECT_EQ(lines.substr(lines.find(')', first), second - lines.find(')', first)), ")  W  0x800244    2  0x1\n")
        << lines;
    // A read shows the value it returned, and its snapshot flag.
    EXPECT_EQ(lines.substr(lines.find(')', second)), ")  R  0x000030   16  0x1092 snapshot=1   HardwareSerialNum[0]\n")
        << lines;

    // The watcher shows only what arrives after it starts: writes go on
    // until it shows one.
    ZynsimProcess watch({"--control", controlPath, "watch"});
    std::atomic<bool> shown{false};
    std::thread writer([&] {
        for (std::uint32_t n = 0; !shown && n < kPatienceWrites; ++n) {
            sendBytes(link, zynsim_test::writeRequest(0x800500, 8, 0x5A));
            std::this_thread::sleep_for(std::chrono::milliseconds(kWriteIntervalMs));
        }
    });
    EXPECT_TRUE(watch.waitForLine(zynsim::kRequestHeader));
    EXPECT_TRUE(watch.waitForLine("("));
    shown = true;
    writer.join();
    watch.signal(SIGINT);
    EXPECT_EQ(watch.exitCode(), 0);
    const std::string watched = watch.allOutput();
    EXPECT_EQ(watched.find("0x800244"), std::string::npos) << watched;
}

}  // namespace
