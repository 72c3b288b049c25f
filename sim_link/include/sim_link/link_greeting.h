// The greeting that opens a link to the simulated module, before any wire
// byte: ASCII lines, each ending in "\n" and none longer than
// kMaxGreetingLine bytes with its line end. Greeting version 2:
//
//   client -> server   ZYNSIM-HELLO 2 <client challenge>
//   server -> client   ZYNSIM-CHALLENGE 2 <server challenge> <server proof>
//   client -> server   ZYNSIM-PROOF <client proof>
//   server -> client   ZYNSIM-WELCOME 2
//                 or   ZYNSIM-REFUSED <reason> <text for a person>
//
// A listener that only its own user can reach (a Unix-domain socket, whose
// listener's user the client checks) has no secret: it answers the hello
// with the welcome at once. A listener that every local user can reach (a
// loopback TCP port) has a secret of kSecretBytes, and the middle two lines
// prove that both ends hold it without it ever crossing the link:
//
//   challenge     kChallengeBytes from the system's random source, drawn
//                 afresh for every connection, as lower-case hex digits
//   server proof  HMAC-SHA-256 keyed with the secret's bytes of the text
//                 "ZYNSIM 2 server <client challenge> <server challenge>"
//   client proof  the same of "ZYNSIM 2 client <client challenge> <server challenge>"
//
// each as 64 lower-case hex digits, and compared in constant time. The
// client checks the server's proof before it gives its own, so a peer that
// lacks the secret learns nothing from a client; each proof covers both
// fresh challenges, so none is any use on another connection; and the word
// server or client keeps either end's proof from passing for the other's.
//
// zynsim's control requests over a loopback TCP port open with the same
// exchange, keyed with that listener's own secret, and a hello of their own,
// "ZYNSIM-CONTROL 2 <client challenge>": each listener refuses the other's
// hello, so that neither kind of client mistakes one port for the other.
// After the welcome the control link carries one JSON request a line.
//
// The server may refuse at any step; <reason> is one word of kRefusalWords.
// It refuses a hello of another version with reason "version" without
// reading more of it. After the welcome the link carries exactly the bytes
// that would cross USB. A refused client is closed at once; a peer that
// does not answer within kAnswerTimeout is no simulated module.
// greeting_exchange.h runs the exchange for either end.
#pragma once

#include <array>
#include <charconv>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sim_link {

inline constexpr unsigned kGreetingVersion = 2;
inline constexpr std::string_view kHelloWord = "ZYNSIM-HELLO";
inline constexpr std::string_view kControlHelloWord = "ZYNSIM-CONTROL";
inline constexpr std::string_view kChallengeWord = "ZYNSIM-CHALLENGE";
inline constexpr std::string_view kProofWord = "ZYNSIM-PROOF";
inline constexpr std::string_view kWelcomeWord = "ZYNSIM-WELCOME";
inline constexpr std::string_view kRefusedWord = "ZYNSIM-REFUSED";
// What each proof's text starts with, before its role word.
inline constexpr std::string_view kProofTextStart = "ZYNSIM 2 ";

// The listener's secret: 128 bits from the system's random source, drawn at
// start and written as 32 hex digits.
inline constexpr std::size_t kSecretBytes = 16;
inline constexpr std::size_t kSecretDigits = 2 * kSecretBytes;
inline constexpr std::size_t kChallengeBytes = 16;
inline constexpr std::size_t kChallengeDigits = 2 * kChallengeBytes;
inline constexpr std::size_t kProofDigits = 64;

// No line of the greeting is longer, its line end included.
inline constexpr std::size_t kMaxGreetingLine = 160;
// How long a client waits for the whole exchange after its hello.
inline constexpr std::chrono::milliseconds kAnswerTimeout{1000};

// What a link carries after its welcome: the module's wire bytes, or
// zynsim's control requests.
enum class LinkKind { module, control };

constexpr std::string_view helloWord(LinkKind kind) {
    return kind == LinkKind::module ? kHelloWord : kControlHelloWord;
}

enum class Refusal {
    busy,      // another client holds the link
    secret,    // the client's proof does not match the listener's secret
    version,   // a hello of another greeting version
    greeting,  // no greeting of a client
    timeout,   // the exchange was not done in the server's time
    crowded,   // too many connections waited to greet: this oldest one was let go
};

inline constexpr std::array<std::string_view, 6> kRefusalWords{"busy",     "secret",  "version",
                                                               "greeting", "timeout", "crowded"};

constexpr std::string_view refusalWord(Refusal refusal) {
    return kRefusalWords[static_cast<std::size_t>(refusal)];
}

inline std::string welcomeLine() {
    return std::string{kWelcomeWord} + ' ' + std::to_string(kGreetingVersion) + '\n';
}

inline std::string refusalLine(Refusal refusal, std::string_view text) {
    return std::string{kRefusedWord} + ' ' + std::string{refusalWord(refusal)} + ' ' + std::string{text} + '\n';
}

namespace detail {

// The next blank-separated word of rest, taken off its front.
inline std::string_view nextWord(std::string_view& rest) {
    const std::size_t end = rest.find(' ');
    const std::string_view word = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    return word;
}

inline std::optional<unsigned> versionNumber(std::string_view digits) {
    unsigned version = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), version);
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return version;
}

inline bool isLowerHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

}  // namespace detail

// Exactly digits lower-case hex digits.
inline bool lowerHexOfLength(std::string_view text, std::size_t digits) {
    if (text.size() != digits) {
        return false;
    }
    for (const char c : text) {
        if (!detail::isLowerHex(c)) {
            return false;
        }
    }
    return true;
}

inline bool wellFormedSecret(std::string_view secret) {
    return lowerHexOfLength(secret, kSecretDigits);
}

}  // namespace sim_link
