// A test's own driver end of a link to the zynsim program: connects to the
// module socket or the loopback port and runs the greeting, so that the test
// can then speak wire bytes, or speaks the greeting's lines one by one.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cstdint>
#include <optional>
#include <string>

#include "sim_link/greeting_exchange.h"
#include "zynsim/server/unix_listening_socket_posix.h"

namespace zynsim_test {

inline constexpr int kGreetingPatienceMs = 5000;

inline bool sendLine(const zynsim::UniqueFd& fd, const std::string& line) {
    return ::send(fd.get(), line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size());
}

// The next line, without its line end; empty when none came.
inline std::string receiveLine(const zynsim::UniqueFd& fd) {
    std::string line;
    for (;;) {
        pollfd watched{fd.get(), POLLIN, 0};
        char byte = 0;
        if (::poll(&watched, 1, kGreetingPatienceMs) <= 0 || ::recv(fd.get(), &byte, 1, 0) != 1 || byte == '\n') {
            return line;
        }
        line.push_back(byte);
    }
}

// Runs the driver's side of the greeting, over the module socket without a
// secret or over the loopback port with one, and returns the module's last
// line without its line end: the welcome, a refusal, or what the exchange
// did not take. Empty when nothing came. kind: the hello of the module's
// link or of zynsim's control port.
inline std::string greet(const zynsim::UniqueFd& fd, std::optional<std::string> secret = std::nullopt,
                         sim_link::LinkKind kind = sim_link::LinkKind::module) {
    using Kind = sim_link::ClientGreeting::Step::Kind;
    sim_link::ClientGreeting exchange{std::move(secret), kind};
    std::string why;
    const std::optional<std::string> hello = exchange.hello(why);
    if (!hello || !sendLine(fd, *hello)) {
        return {};
    }
    for (;;) {
        std::string line = receiveLine(fd);
        const sim_link::ClientGreeting::Step step = exchange.take(line);
        if (step.kind != Kind::answer || !sendLine(fd, step.line)) {
            return line;
        }
    }
}

// The welcome line, its line end taken off.
inline bool welcomed(const std::string& answer) {
    return answer + '\n' == sim_link::welcomeLine();
}

// A link over the module socket that the module has welcomed; invalid when
// it did not.
inline zynsim::UniqueFd greetedLink(const std::string& modulePath) {
    zynsim::UniqueFd fd = zynsim::connectUnix(modulePath);
    return welcomed(greet(fd)) ? std::move(fd) : zynsim::UniqueFd{};
}

// A plain TCP connection to port on 127.0.0.1, not yet greeted.
inline zynsim::UniqueFd loopbackConnection(std::uint16_t port) {
    zynsim::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The sockets API takes the generic address type.
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        return zynsim::UniqueFd{};
    }
    return fd;
}

}  // namespace zynsim_test
