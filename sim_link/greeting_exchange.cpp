#include "sim_link/greeting_exchange.h"

#include <array>
#include <cstdint>
#include <span>

#include "digest/hmac_sha256.h"
#include "sim_link/random_bytes.h"

namespace sim_link {
namespace {

using detail::nextWord;

constexpr std::string_view kServerRole = "server";
constexpr std::string_view kClientRole = "client";

std::uint8_t nibble(char digit) {
    return static_cast<std::uint8_t>(digit <= '9' ? digit - '0' : digit - 'a' + 10);
}

// The bytes a well-formed secret's digits stand for.
std::array<std::uint8_t, kSecretBytes> secretBytes(std::string_view secret) {
    std::array<std::uint8_t, kSecretBytes> bytes{};
    for (std::size_t n = 0; n < bytes.size() && 2 * n + 1 < secret.size(); ++n) {
        bytes[n] = static_cast<std::uint8_t>((nibble(secret[2 * n]) << 4) | nibble(secret[2 * n + 1]));
    }
    return bytes;
}

std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

bool sameProof(std::string_view received, std::string_view expected) {
    return digest::sameBytes(bytesOf(received), bytesOf(expected));
}

ServerGreeting::Step refuse(Refusal refusal, std::string_view text, std::string said) {
    return ServerGreeting::Step{ServerGreeting::Step::Kind::refused, refusalLine(refusal, text), refusal,
                                std::move(said)};
}

const std::string kVersionText = "this module speaks greeting version " + std::to_string(kGreetingVersion);

std::string clientName(LinkKind kind) {
    return kind == LinkKind::module ? "driver" : "control client";
}

// What a listener of one kind says to the hello of the other.
std::string otherKindText(LinkKind listener) {
    return listener == LinkKind::module ? "this is the module's link, not zynsim's control port"
                                        : "this is zynsim's control port, not the module's link";
}

}  // namespace

std::string greetingProof(ProofRole role, std::string_view secret, std::string_view clientChallenge,
                          std::string_view serverChallenge) {
    std::string text{kProofTextStart};
    text += role == ProofRole::server ? kServerRole : kClientRole;
    text += ' ';
    text += clientChallenge;
    text += ' ';
    text += serverChallenge;
    const auto key = secretBytes(secret);
    return lowerHex(digest::hmacSha256(key, text));
}

ServerGreeting::ServerGreeting(std::string secret, LinkKind kind) : secret_(std::move(secret)), kind_(kind) {}

ServerGreeting::Step ServerGreeting::take(std::string_view line) {
    switch (stage_) {
        case Stage::hello:
            return takeHello(line);
        case Stage::proof:
            return takeProof(line);
        case Stage::done:
            break;
    }
    return refuse(Refusal::greeting, "the greeting is over", "sent a line after its greeting");
}

ServerGreeting::Step ServerGreeting::takeHello(std::string_view line) {
    stage_ = Stage::done;
    std::string_view rest = line;
    const std::string_view word = nextWord(rest);
    const LinkKind other = kind_ == LinkKind::module ? LinkKind::control : LinkKind::module;
    if (word == helloWord(other)) {
        return refuse(Refusal::greeting, otherKindText(kind_),
                      other == LinkKind::control ? "greeted as a control client" : "greeted as a driver");
    }
    if (word != helloWord(kind_)) {
        return refuse(Refusal::greeting, "no greeting of a " + clientName(kind_),
                      "sent no greeting of a " + clientName(kind_));
    }
    const std::optional<unsigned> version = detail::versionNumber(nextWord(rest));
    if (!version) {
        return refuse(Refusal::greeting, "no greeting of a " + clientName(kind_),
                      "sent no greeting of a " + clientName(kind_));
    }
    if (*version != kGreetingVersion) {
        return refuse(Refusal::version, kVersionText,
                      "greeted with version " + std::to_string(*version) + ", " + kVersionText);
    }
    const std::string_view challenge = nextWord(rest);
    if (!rest.empty() || !lowerHexOfLength(challenge, kChallengeDigits)) {
        return refuse(Refusal::greeting, "a hello of version 2 carries a challenge of 32 hex digits",
                      "greeted without a well-formed challenge");
    }
    if (secret_.empty()) {
        return Step{Step::Kind::accepted, {}, Refusal::greeting, {}};
    }
    std::string why;
    const std::optional<std::string> drawn = drawRandomHex(kChallengeBytes, why);
    if (!drawn) {
        return refuse(Refusal::greeting, "the module cannot draw a challenge", "could not be challenged: " + why);
    }
    clientChallenge_ = challenge;
    serverChallenge_ = *drawn;
    stage_ = Stage::proof;
    const std::string proof = greetingProof(ProofRole::server, secret_, clientChallenge_, serverChallenge_);
    return Step{Step::Kind::answer,
                std::string{kChallengeWord} + ' ' + std::to_string(kGreetingVersion) + ' ' + serverChallenge_ + ' ' +
                    proof + '\n',
                Refusal::greeting,
                {}};
}

ServerGreeting::Step ServerGreeting::takeProof(std::string_view line) {
    stage_ = Stage::done;
    std::string_view rest = line;
    const std::string_view word = nextWord(rest);
    const std::string_view proof = nextWord(rest);
    if (word != kProofWord || !rest.empty() || !lowerHexOfLength(proof, kProofDigits)) {
        return refuse(Refusal::greeting, "no proof of a " + clientName(kind_), "answered the challenge with no proof");
    }
    const std::string expected = greetingProof(ProofRole::client, secret_, clientChallenge_, serverChallenge_);
    if (!sameProof(proof, expected)) {
        return refuse(Refusal::secret, "the proof does not match this listener's secret",
                      "gave a proof that does not match the secret");
    }
    return Step{Step::Kind::accepted, {}, Refusal::greeting, {}};
}

ClientGreeting::ClientGreeting(std::optional<std::string> secret, LinkKind kind)
    : secret_(std::move(secret)), kind_(kind) {}

std::optional<std::string> ClientGreeting::hello(std::string& why) {
    const std::optional<std::string> drawn = drawRandomHex(kChallengeBytes, why);
    if (!drawn) {
        return std::nullopt;
    }
    clientChallenge_ = *drawn;
    stage_ = Stage::challenge;
    return std::string{helloWord(kind_)} + ' ' + std::to_string(kGreetingVersion) + ' ' + clientChallenge_ + '\n';
}

ClientGreeting::Step ClientGreeting::take(std::string_view line) {
    using Kind = Step::Kind;
    // zynsim's control socket answers any line that is no JSON request
    // with a JSON error object holding "ok".
    if (line.starts_with('{') && line.ends_with('}') && line.find("\"ok\":false") != std::string_view::npos) {
        return Step{Kind::controlSocket, {}, Refusal::greeting, {}};
    }
    std::string_view rest = line;
    const std::string_view word = nextWord(rest);
    if (word == kRefusedWord) {
        const std::string_view reason = nextWord(rest);
        for (std::size_t n = 0; n < kRefusalWords.size(); ++n) {
            if (reason == kRefusalWords[n]) {
                stage_ = Stage::done;
                return Step{Kind::refused, {}, static_cast<Refusal>(n), std::string{rest}};
            }
        }
        return Step{};
    }
    if (word == kChallengeWord && stage_ == Stage::challenge) {
        return takeChallenge(rest);
    }
    if (word == kWelcomeWord && (stage_ == Stage::challenge || stage_ == Stage::welcome)) {
        return takeWelcome(rest);
    }
    return Step{};
}

ClientGreeting::Step ClientGreeting::takeChallenge(std::string_view rest) {
    using Kind = Step::Kind;
    stage_ = Stage::done;
    if (!secret_ || secret_->empty()) {
        return Step{Kind::secretNeeded, {}, Refusal::greeting, {}};
    }
    const std::optional<unsigned> version = detail::versionNumber(nextWord(rest));
    const std::string_view serverChallenge = nextWord(rest);
    const std::string_view proof = nextWord(rest);
    if (version != kGreetingVersion || !rest.empty() || !lowerHexOfLength(serverChallenge, kChallengeDigits) ||
        !lowerHexOfLength(proof, kProofDigits)) {
        return Step{};
    }
    const std::string expected = greetingProof(ProofRole::server, *secret_, clientChallenge_, serverChallenge);
    if (!sameProof(proof, expected)) {
        return Step{Kind::impostor, {}, Refusal::greeting, "its proof does not match the secret"};
    }
    stage_ = Stage::welcome;
    const std::string answer = greetingProof(ProofRole::client, *secret_, clientChallenge_, serverChallenge);
    return Step{Kind::answer, std::string{kProofWord} + ' ' + answer + '\n', Refusal::greeting, {}};
}

ClientGreeting::Step ClientGreeting::takeWelcome(std::string_view rest) const {
    using Kind = Step::Kind;
    if (detail::versionNumber(rest) != kGreetingVersion) {
        return Step{};
    }
    // A client that holds a secret takes a welcome only from a server that
    // has proved it holds the same.
    if (secret_ && stage_ != Stage::welcome) {
        return Step{Kind::impostor, {}, Refusal::greeting, "it welcomed the link without proving it holds the secret"};
    }
    return Step{Kind::welcomed, {}, Refusal::greeting, {}};
}

}  // namespace sim_link
