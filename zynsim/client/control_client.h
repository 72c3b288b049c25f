// The client side of the control protocol, for shells and scripts: sends
// request lines to a running zynsim and prints each response line.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "posix_io/unique_fd.h"

namespace zynsim {

using posix_io::UniqueFd;

// Exit codes of the client mode.
inline constexpr int kClientAllOk = 0;
inline constexpr int kClientRequestFailed = 1;  // a response said "ok": false
inline constexpr int kClientError = 2;          // bad JSON given, no server, no answer

// One connection to a control socket, asked one request at a time.
class ControlConnection {
public:
    // Connects; on failure, nullopt with the reason in err.
    static std::optional<ControlConnection> open(const std::string& controlPath, std::ostream& err);

    // Sends one request line and returns the response line, or nullopt with
    // the reason in err when the server does not answer in time.
    std::optional<std::string> ask(const std::string& line, std::ostream& err);
    // The same for a request object, the response parsed.
    std::optional<nlohmann::json> ask(const nlohmann::json& request, std::ostream& err);

private:
    ControlConnection(std::string path, UniqueFd fd) : path_(std::move(path)), fd_(std::move(fd)) {}

    std::string path_;
    UniqueFd fd_;
    std::string buffer_;
};

// True for a response object with "ok": true.
bool responseOk(const nlohmann::json& response);

// Sends each request in order and prints its response line to out, or with
// pretty the response as indented JSON; reasons for failing go to err.
int sendControlRequests(const std::string& controlPath, const std::vector<std::string>& requests,
                        std::ostream& out, std::ostream& err, bool pretty = false);

}  // namespace zynsim
