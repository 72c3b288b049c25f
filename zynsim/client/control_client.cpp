#include "zynsim/client/control_client.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <string_view>

#include "zynsim/control/control_commands.h"
#include "zynsim/server/module_socket_owner.h"
#include "zynsim/server/unix_listening_socket.h"

namespace zynsim {

namespace {

constexpr int kAnswerTimeoutMs = 5000;
constexpr std::size_t kChunk = 4096;

bool sendAll(const UniqueFd& fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t put = ::send(fd.get(), text.data(), text.size(), MSG_NOSIGNAL);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

// One line from the server, without its newline; false on timeout or close.
bool receiveLine(const UniqueFd& fd, std::string& buffer, std::string& line) {
    for (;;) {
        if (const auto newline = buffer.find('\n'); newline != std::string::npos) {
            line = buffer.substr(0, newline);
            buffer.erase(0, newline + 1);
            return true;
        }
        pollfd watched{fd.get(), POLLIN, 0};
        const int ready = ::poll(&watched, 1, kAnswerTimeoutMs);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return false;
        }
        char chunk[kChunk];
        const ssize_t got = ::recv(fd.get(), chunk, sizeof(chunk), 0);
        if (got <= 0) {
            return false;
        }
        buffer.append(chunk, static_cast<std::size_t>(got));
    }
}

}  // namespace

std::optional<ControlConnection> ControlConnection::open(const std::string& controlPath, std::ostream& err) {
    if (const auto owner = moduleSocketOwner(controlPath)) {
        err << "zynsim: " << controlPath << " is the module socket of zynsim (pid " << owner->pid
            << "), not its control socket: "
            << (owner->controlPath.empty() ? "that zynsim was started without --control"
                                           : "give --control " + owner->controlPath)
            << '\n';
        return std::nullopt;
    }
    try {
        return ControlConnection(controlPath, connectUnix(controlPath));
    } catch (const SocketError& error) {
        err << "zynsim: " << error.what() << '\n';
        return std::nullopt;
    }
}

std::optional<std::string> ControlConnection::ask(const std::string& line, std::ostream& err) {
    std::string answer;
    if (!sendAll(fd_, line + "\n") || !receiveLine(fd_, buffer_, answer)) {
        err << "zynsim: no answer from " << path_ << '\n';
        return std::nullopt;
    }
    return answer;
}

std::optional<nlohmann::json> ControlConnection::ask(const nlohmann::json& request, std::ostream& err) {
    const auto answer = ask(request.dump(), err);
    if (!answer) {
        return std::nullopt;
    }
    auto response = nlohmann::json::parse(*answer, nullptr, false);
    if (!response.is_object()) {
        err << "zynsim: " << path_ << " answered no JSON object: " << *answer << '\n';
        return std::nullopt;
    }
    return response;
}

bool responseOk(const nlohmann::json& response) {
    return response.is_object() && response.value("ok", false) == true;
}

int sendControlRequests(const std::string& controlPath, const std::vector<std::string>& requests,
                        std::ostream& out, std::ostream& err, bool pretty) {
    std::vector<std::string> lines;
    for (const std::string& request : requests) {
        std::string problem;
        const auto parsed = parseControlRequest(request, problem);
        if (parsed.is_discarded() || !parsed.is_object()) {
            err << "zynsim: " << (parsed.is_discarded() ? problem : "not a JSON object: " + request) << '\n';
            return kClientError;
        }
        lines.push_back(parsed.dump());  // one line, whatever the layout given
    }
    auto connection = ControlConnection::open(controlPath, err);
    if (!connection) {
        return kClientError;
    }
    int result = kClientAllOk;
    for (const std::string& line : lines) {
        const auto answer = connection->ask(line, err);
        if (!answer) {
            return kClientError;
        }
        const auto response = nlohmann::json::parse(*answer, nullptr, false);
        constexpr int kIndent = 2;
        if (pretty && !response.is_discarded()) {
            out << response.dump(kIndent, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        } else {
            out << *answer << '\n';
        }
        if (!responseOk(response)) {
            result = kClientRequestFailed;
        }
    }
    out.flush();
    return result;
}

}  // namespace zynsim
