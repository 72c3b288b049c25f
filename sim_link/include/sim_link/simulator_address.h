// The value of ZYN_SIMULATOR: where the simulated module listens.
//
//   /path/to/module                  its Unix-domain socket (not on Windows)
//   tcp:127.0.0.1:PORT:SECRET        its loopback TCP port and that
//                                    listener's secret (32 hex digits)
//
// zynsim prints the complete value in its ready line. Only the loopback
// address is taken: the module's bytes never leave the machine.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "sim_link/link_greeting.h"

namespace sim_link {

inline constexpr std::string_view kTcpPrefix = "tcp:";
inline constexpr std::string_view kLoopbackHost = "127.0.0.1";

struct UnixSocketAddress {
    std::string path;
};

struct LoopbackAddress {
    std::uint16_t port = 0;
    std::string secret;  // empty when the value gave none
};

using SimulatorAddress = std::variant<UnixSocketAddress, LoopbackAddress>;

// A value that starts with "tcp:" must be a complete loopback address with a
// port from 1 to 65535, optionally followed by ":" and a well-formed secret;
// anything else is a socket path. nullopt, with the reason in why, for a
// "tcp:" value that is no loopback address of this form.
inline std::optional<SimulatorAddress> parseSimulatorAddress(std::string_view value, std::string& why) {
    if (!value.starts_with(kTcpPrefix)) {
        return SimulatorAddress{UnixSocketAddress{std::string{value}}};
    }
    std::string_view rest = value.substr(kTcpPrefix.size());
    const std::size_t hostEnd = rest.find(':');
    if (hostEnd == std::string_view::npos || rest.substr(0, hostEnd) != kLoopbackHost) {
        why = "only the loopback address is served: give tcp:127.0.0.1:PORT:SECRET";
        return std::nullopt;
    }
    rest = rest.substr(hostEnd + 1);
    const std::size_t portEnd = rest.find(':');
    const std::string_view digits = rest.substr(0, portEnd);
    std::uint16_t port = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size() || port == 0) {
        why = "no port from 1 to 65535 after tcp:127.0.0.1:";
        return std::nullopt;
    }
    LoopbackAddress address{port, {}};
    if (portEnd != std::string_view::npos) {
        const std::string_view secret = rest.substr(portEnd + 1);
        if (!wellFormedSecret(secret)) {
            why = "the secret after the port is not " + std::to_string(kSecretDigits) + " lower-case hex digits";
            return std::nullopt;
        }
        address.secret = secret;
    }
    return SimulatorAddress{address};
}

// The value that names a loopback listener with its secret.
inline std::string loopbackSimulatorValue(std::uint16_t port, std::string_view secret) {
    return std::string{kTcpPrefix} + std::string{kLoopbackHost} + ':' + std::to_string(port) + ':' +
           std::string{secret};
}

}  // namespace sim_link
