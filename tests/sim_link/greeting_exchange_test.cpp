// The greeting's exchange between its two ends, in process: what each end
// sends, that the secret never crosses, and what a peer without it, a
// replayed proof or an old driver gets. The same code runs in zynsim, in both
// D2XX stand-ins and in the tests' own peers.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "sim_link/greeting_exchange.h"
#include "sim_link/random_bytes.h"

namespace {

using sim_link::ClientGreeting;
using sim_link::ServerGreeting;
using ClientKind = ClientGreeting::Step::Kind;
using ServerKind = ServerGreeting::Step::Kind;

const std::string kSecret = "000102030405060708090a0b0c0d0e0f";

std::string withoutLineEnd(const std::string& line) {
    return line.empty() || line.back() != '\n' ? line : line.substr(0, line.size() - 1);
}

std::string helloOf(ClientGreeting& client) {
    std::string why;
    const auto hello = client.hello(why);
    EXPECT_TRUE(hello) << why;
    return hello ? withoutLineEnd(*hello) : std::string{};
}

// Every line of one exchange, in the order sent, and how it ended.
struct Exchange {
    std::vector<std::string> lines;
    ClientKind clientEnd = ClientKind::unknown;
};

Exchange run(ClientGreeting client, ServerGreeting server) {
    Exchange exchange;
    std::string line = helloOf(client);
    for (int step = 0; step < 4; ++step) {
        exchange.lines.push_back(line);
        const ServerGreeting::Step answer = server.take(line);
        const std::string answerLine = answer.kind == ServerKind::accepted ? sim_link::welcomeLine() : answer.line;
        exchange.lines.push_back(withoutLineEnd(answerLine));
        const ClientGreeting::Step next = client.take(withoutLineEnd(answerLine));
        exchange.clientEnd = next.kind;
        if (next.kind != ClientKind::answer || answer.kind != ServerKind::answer) {
            return exchange;
        }
        line = withoutLineEnd(next.line);
    }
    return exchange;
}

TEST(GreetingExchange, AUnixSocketWelcomesTheHelloAtOnce) {
    const Exchange exchange = run(ClientGreeting{std::nullopt}, ServerGreeting{""});
    ASSERT_EQ(exchange.lines.size(), 2U);
    EXPECT_EQ(exchange.lines[0].rfind("ZYNSIM-HELLO 2 ", 0), 0U);
    EXPECT_TRUE(sim_link::lowerHexOfLength(exchange.lines[0].substr(15), sim_link::kChallengeDigits));
    EXPECT_EQ(exchange.lines[1], "ZYNSIM-WELCOME 2");
    EXPECT_EQ(exchange.clientEnd, ClientKind::welcomed);
}

TEST(GreetingExchange, BothEndsProveTheSecretWithoutItCrossing) {
    const Exchange exchange = run(ClientGreeting{kSecret}, ServerGreeting{kSecret});
    ASSERT_EQ(exchange.lines.size(), 4U);
    EXPECT_EQ(exchange.lines[1].rfind("ZYNSIM-CHALLENGE 2 ", 0), 0U);
    EXPECT_EQ(exchange.lines[2].rfind("ZYNSIM-PROOF ", 0), 0U);
    EXPECT_EQ(exchange.lines[3], "ZYNSIM-WELCOME 2");
    EXPECT_EQ(exchange.clientEnd, ClientKind::welcomed);
    for (const std::string& line : exchange.lines) {
        EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
        EXPECT_LE(line.size() + 1, sim_link::kMaxGreetingLine) << line;
    }
    // The proofs are those the documented text gives.
    const std::string clientChallenge = exchange.lines[0].substr(15);
    const std::string serverChallenge = exchange.lines[1].substr(19, sim_link::kChallengeDigits);
    EXPECT_EQ(exchange.lines[1].substr(19 + sim_link::kChallengeDigits + 1),
              sim_link::greetingProof(sim_link::ProofRole::server, kSecret, clientChallenge, serverChallenge));
    EXPECT_EQ(exchange.lines[2].substr(13),
              sim_link::greetingProof(sim_link::ProofRole::client, kSecret, clientChallenge, serverChallenge));
}

// HMAC-SHA-256 keyed with the secret's bytes, of "ZYNSIM 2 <role> <client
// challenge> <server challenge>": values worked out apart from this code.
TEST(GreetingExchange, AProofIsTheKeyedDigestOfTheDocumentedText) {
    const std::string client(32, 'c');
    const std::string server(32, '5');
    EXPECT_EQ(sim_link::greetingProof(sim_link::ProofRole::server, kSecret, client, server),
              "7461de8fb8eab3cfb3feb6aae2f1209ee4796441669290231b538439f767c666");
    EXPECT_EQ(sim_link::greetingProof(sim_link::ProofRole::client, kSecret, client, server),
              "6ab27135041305e8e68eed4b32742f76a9e722b549920b94bde80da093154ad9");
}

// A driver pointed at a server of another secret, or at one that welcomes
// without a challenge, stops before it gives any proof.
TEST(GreetingExchange, ADriverRefusesAServerThatDoesNotProveTheSecret) {
    const std::string other(32, '7');
    const Exchange impostor = run(ClientGreeting{kSecret}, ServerGreeting{other});
    EXPECT_EQ(impostor.clientEnd, ClientKind::impostor);
    EXPECT_EQ(impostor.lines.size(), 2U) << "the driver answered the impostor";

    ClientGreeting client{kSecret};
    helloOf(client);
    EXPECT_EQ(client.take("ZYNSIM-WELCOME 2").kind, ClientKind::impostor);

    ClientGreeting noSecret{std::string{}};
    const std::string hello = helloOf(noSecret);
    ServerGreeting server{kSecret};
    EXPECT_EQ(noSecret.take(withoutLineEnd(server.take(hello).line)).kind, ClientKind::secretNeeded);
}

// What a listener says to a replayed proof (the server's challenge is new),
// to a proof of the server's role, to a hello of version 1 and to lines that
// are no greeting.
TEST(GreetingExchange, TheServerRefusesReplaysOldDriversAndStrangers) {
    ClientGreeting client{kSecret};
    ServerGreeting first{kSecret};
    const std::string hello = helloOf(client);
    const ServerGreeting::Step challenge = first.take(hello);
    ASSERT_EQ(challenge.kind, ServerKind::answer);
    const ClientGreeting::Step proof = client.take(withoutLineEnd(challenge.line));
    ASSERT_EQ(proof.kind, ClientKind::answer);
    ASSERT_EQ(first.take(withoutLineEnd(proof.line)).kind, ServerKind::accepted);

    ServerGreeting replayed{kSecret};
    EXPECT_EQ(replayed.take(hello).kind, ServerKind::answer);
    const ServerGreeting::Step refused = replayed.take(withoutLineEnd(proof.line));
    EXPECT_EQ(refused.kind, ServerKind::refused);
    EXPECT_EQ(refused.line, "ZYNSIM-REFUSED secret the proof does not match this listener's secret\n");

    ServerGreeting reflected{kSecret};
    const ServerGreeting::Step again = reflected.take(hello);
    const std::string serverProof = withoutLineEnd(again.line).substr(19 + 33);
    EXPECT_EQ(reflected.take("ZYNSIM-PROOF " + serverProof).refusal, sim_link::Refusal::secret);

    const struct {
        std::string line;
        sim_link::Refusal refusal;
    } strangers[] = {
        {"ZYNSIM-HELLO 1 " + kSecret, sim_link::Refusal::version},
        {"ZYNSIM-HELLO 2 -", sim_link::Refusal::greeting},
        {"ZYNSIM-HELLO 2 " + std::string(32, 'A'), sim_link::Refusal::greeting},
        {"ZYNSIM-HELLO", sim_link::Refusal::greeting},
        {"GET / HTTP/1.1", sim_link::Refusal::greeting},
    };
    for (const auto& stranger : strangers) {
        ServerGreeting server{kSecret};
        const ServerGreeting::Step step = server.take(stranger.line);
        EXPECT_EQ(step.kind, ServerKind::refused) << stranger.line;
        EXPECT_EQ(step.refusal, stranger.refusal) << stranger.line;
    }
    ServerGreeting version{""};
    EXPECT_EQ(version.take("ZYNSIM-HELLO 1 -").line, "ZYNSIM-REFUSED version this module speaks greeting version 2\n");
}

// zynsim's control port runs the same exchange under a hello of its own;
// each kind of listener turns the other's client away before any challenge,
// saying which port it is.
TEST(GreetingExchange, TheControlPortAndTheModuleLinkTakeOnlyTheirOwnHello) {
    using sim_link::LinkKind;
    const Exchange control =
        run(ClientGreeting{kSecret, LinkKind::control}, ServerGreeting{kSecret, LinkKind::control});
    ASSERT_EQ(control.lines.size(), 4U);
    EXPECT_EQ(control.lines[0].rfind("ZYNSIM-CONTROL 2 ", 0), 0U);
    EXPECT_EQ(control.lines[3], "ZYNSIM-WELCOME 2");
    EXPECT_EQ(control.clientEnd, ClientKind::welcomed);

    const struct {
        LinkKind client;
        LinkKind listener;
        std::string refusal;
    } crossed[] = {
        {LinkKind::module, LinkKind::control,
         "ZYNSIM-REFUSED greeting this is zynsim's control port, not the module's link\n"},
        {LinkKind::control, LinkKind::module,
         "ZYNSIM-REFUSED greeting this is the module's link, not zynsim's control port\n"},
    };
    for (const auto& pair : crossed) {
        ClientGreeting client{kSecret, pair.client};
        ServerGreeting server{kSecret, pair.listener};
        const ServerGreeting::Step step = server.take(helloOf(client));
        EXPECT_EQ(step.kind, ServerKind::refused);
        EXPECT_EQ(step.line, pair.refusal);
        const ClientGreeting::Step told = client.take(withoutLineEnd(step.line));
        EXPECT_EQ(told.kind, ClientKind::refused);
        EXPECT_EQ(told.refusal, sim_link::Refusal::greeting);
    }
}

TEST(RandomBytes, EveryDrawIsNew) {
    std::set<std::string> drawn;
    for (int k = 0; k < 16; ++k) {
        std::string why;
        const auto hex = sim_link::drawRandomHex(sim_link::kChallengeBytes, why);
        ASSERT_TRUE(hex) << why;
        EXPECT_TRUE(sim_link::lowerHexOfLength(*hex, sim_link::kChallengeDigits)) << *hex;
        drawn.insert(*hex);
    }
    EXPECT_EQ(drawn.size(), 16U);
}

}  // namespace
