// The client side of the control protocol, for shells and scripts: sends
// request lines to a running zynsim and prints each response line.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace zynsim {

// Exit codes of the client mode.
inline constexpr int kClientAllOk = 0;
inline constexpr int kClientRequestFailed = 1;  // a response said "ok": false
inline constexpr int kClientError = 2;          // bad JSON given, no server, no answer

// Sends each request in order and prints its response line to out; reasons
// for failing go to err.
int sendControlRequests(const std::string& controlPath, const std::vector<std::string>& requests,
                        std::ostream& out, std::ostream& err);

}  // namespace zynsim
