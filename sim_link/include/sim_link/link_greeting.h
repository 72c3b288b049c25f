// The greeting that opens a link to the simulated module, before any wire
// byte. Both sides speak one ASCII line each, ending in "\n":
//
//   driver -> module   ZYNSIM-HELLO <version> <secret>
//   module -> driver   ZYNSIM-WELCOME <version>
//                 or   ZYNSIM-REFUSED <reason> <text for a person>
//
// <secret> is the listener's secret in hexadecimal, or "-" when the driver
// has none (a Unix-domain socket needs none: only its user can reach it).
// <reason> is one word of kRefusalWords. The module welcomes only a driver
// of its own version and refuses any other with reason "version"; a driver
// takes only a welcome of its own version. A change to the form of these
// lines takes the next version number.
//
// After the welcome the link carries exactly the bytes that would cross USB.
// A refused driver is closed at once; a peer that does not answer the hello
// with one of these lines within kAnswerTimeout is no simulated module.
#pragma once

#include <array>
#include <charconv>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sim_link {

inline constexpr unsigned kGreetingVersion = 1;
inline constexpr std::string_view kHelloWord = "ZYNSIM-HELLO";
inline constexpr std::string_view kWelcomeWord = "ZYNSIM-WELCOME";
inline constexpr std::string_view kRefusedWord = "ZYNSIM-REFUSED";
inline constexpr std::string_view kNoSecret = "-";

// 128 bits from the system's random source, written as 32 hex digits.
inline constexpr std::size_t kSecretBytes = 16;
inline constexpr std::size_t kSecretDigits = 2 * kSecretBytes;

// No line of the greeting is longer, its line end included.
inline constexpr std::size_t kMaxGreetingLine = 160;
// How long a driver waits for the answer to its hello, and how long the
// module waits for the hello of a new connection.
inline constexpr std::chrono::milliseconds kAnswerTimeout{1000};

enum class Refusal { busy, secret, version, greeting };

inline constexpr std::array<std::string_view, 4> kRefusalWords{"busy", "secret", "version", "greeting"};

constexpr std::string_view refusalWord(Refusal refusal) { return kRefusalWords[static_cast<std::size_t>(refusal)]; }

inline std::string helloLine(std::string_view secret) {
    return std::string{kHelloWord} + ' ' + std::to_string(kGreetingVersion) + ' ' +
           std::string{secret.empty() ? kNoSecret : secret} + '\n';
}

inline std::string welcomeLine() { return std::string{kWelcomeWord} + ' ' + std::to_string(kGreetingVersion) + '\n'; }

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

inline bool isLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace detail

// kSecretDigits lower-case hex digits.
inline bool wellFormedSecret(std::string_view secret) {
    if (secret.size() != kSecretDigits) {
        return false;
    }
    for (const char c : secret) {
        if (!detail::isLowerHex(c)) {
            return false;
        }
    }
    return true;
}

struct Hello {
    unsigned version = 0;
    std::string secret;  // empty for "-"
};

// A hello line without its line end; nullopt for anything else.
inline std::optional<Hello> parseHello(std::string_view line) {
    std::string_view rest = line;
    if (detail::nextWord(rest) != kHelloWord) {
        return std::nullopt;
    }
    const std::optional<unsigned> version = detail::versionNumber(detail::nextWord(rest));
    if (!version) {
        return std::nullopt;
    }
    Hello hello{*version, {}};
    const std::string_view secret = detail::nextWord(rest);
    if (!rest.empty() || secret.empty()) {
        return std::nullopt;
    }
    if (secret != kNoSecret) {
        hello.secret = secret;
    }
    return hello;
}

struct GreetingAnswer {
    enum class Kind { welcome, refused, controlSocket, unknown };
    Kind kind = Kind::unknown;
    Refusal refusal = Refusal::greeting;  // for Kind::refused
    std::string text;                     // the refusal's text for a person
};

// What the peer answered to a hello, its line end taken off. zynsim's
// control socket answers any line that is no JSON request with a JSON error
// object holding "ok", so such an answer names the control socket.
inline GreetingAnswer parseGreetingAnswer(std::string_view line) {
    using Kind = GreetingAnswer::Kind;
    if (line.starts_with('{') && line.ends_with('}') && line.find("\"ok\":false") != std::string_view::npos) {
        return GreetingAnswer{Kind::controlSocket, Refusal::greeting, {}};
    }
    std::string_view rest = line;
    const std::string_view word = detail::nextWord(rest);
    if (word == kWelcomeWord) {
        const std::optional<unsigned> version = detail::versionNumber(rest);
        return GreetingAnswer{version == kGreetingVersion ? Kind::welcome : Kind::unknown, Refusal::greeting, {}};
    }
    if (word == kRefusedWord) {
        const std::string_view reason = detail::nextWord(rest);
        for (std::size_t n = 0; n < kRefusalWords.size(); ++n) {
            if (reason == kRefusalWords[n]) {
                return GreetingAnswer{Kind::refused, static_cast<Refusal>(n), std::string{rest}};
            }
        }
    }
    return GreetingAnswer{};
}

// Compares a secret received with the listener's own in time that depends
// only on the length of the listener's secret, never on where they differ.
inline bool sameSecret(std::string_view received, std::string_view expected) {
    unsigned difference = received.size() == expected.size() ? 0U : 1U;
    for (std::size_t n = 0; n < expected.size(); ++n) {
        const char got = n < received.size() ? received[n] : '\0';
        difference |= static_cast<unsigned>(static_cast<unsigned char>(got)) ^
                      static_cast<unsigned>(static_cast<unsigned char>(expected[n]));
    }
    return difference == 0;
}

}  // namespace sim_link
