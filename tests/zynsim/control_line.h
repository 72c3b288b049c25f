// One request to a running zynsim's control socket, and its answer.
#pragma once

#include <poll.h>
#include <sys/socket.h>

#include <nlohmann/json.hpp>
#include <string>

#include "zynsim/server/unix_listening_socket_posix.h"

namespace zynsim_test {

inline constexpr int kControlPatienceMs = 5000;

// Reads one answer line; a JSON value that is discarded when none arrives.
inline nlohmann::json readControlAnswer(const zynsim::UniqueFd& fd) {
    std::string answer;
    for (;;) {
        pollfd watched{fd.get(), POLLIN, 0};
        char byte = 0;
        if (::poll(&watched, 1, kControlPatienceMs) <= 0 || ::recv(fd.get(), &byte, 1, 0) != 1 || byte == '\n') {
            break;
        }
        answer.push_back(byte);
    }
    return nlohmann::json::parse(answer, nullptr, false);
}

inline nlohmann::json askControl(const std::string& controlPath, const nlohmann::json& request) {
    const zynsim::UniqueFd fd = zynsim::connectUnix(controlPath);
    const std::string line = request.dump() + "\n";
    if (::send(fd.get(), line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) {
        return nlohmann::json::value_t::discarded;
    }
    return readControlAnswer(fd);
}

}  // namespace zynsim_test
