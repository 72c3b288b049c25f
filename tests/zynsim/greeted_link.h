// A test's own driver end of a link to the zynsim program: connects to the
// module socket or the loopback port and exchanges the greeting, so that
// the test can then speak wire bytes.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cstdint>
#include <string>

#include "sim_link/link_greeting.h"
#include "zynsim/server/unix_listening_socket.h"

namespace zynsim_test {

inline constexpr int kGreetingPatienceMs = 5000;

// Sends the hello and returns the answer line without its line end; empty
// when none came.
inline std::string greet(const zynsim::UniqueFd& fd, const std::string& secret = {}) {
    const std::string hello = sim_link::helloLine(secret);
    if (::send(fd.get(), hello.data(), hello.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(hello.size())) {
        return {};
    }
    std::string answer;
    for (;;) {
        pollfd watched{fd.get(), POLLIN, 0};
        char byte = 0;
        if (::poll(&watched, 1, kGreetingPatienceMs) <= 0 || ::recv(fd.get(), &byte, 1, 0) != 1 || byte == '\n') {
            return answer;
        }
        answer.push_back(byte);
    }
}

// The welcome line, its line end taken off.
inline bool welcomed(const std::string& answer) { return answer + '\n' == sim_link::welcomeLine(); }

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
