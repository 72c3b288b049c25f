/*
 * Runs a list of JSON requests against a control socket in lockstep: one line is sent, its answer
 * line awaited and printed, then the next is sent. Requests are checked and rewritten as single
 * lines before the connection is made. Bytes received past a line end wait in a buffer shared by
 * the successive reads. Failing to get an answer ends the run, while an answer that is not ok only
 * changes the exit code.
 */
#include "zynsim/control_client.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <nlohmann/json.hpp>
#include <string_view>

#include "zynsim/unix_socket.h"

namespace zynsim {

namespace {

constexpr int kAnswerTimeoutMs = 5000;
constexpr std::size_t kChunk = 4096;

bool sendAll(const UniqueFd& fd, std::string_view text) {
    while (!text.empty()) {
        // MSG_NOSIGNAL turns a closed peer into an error return; without it SIGPIPE would end the
        // process before the error could be reported.
        const ssize_t put = ::send(fd.get(), text.data(), text.size(), MSG_NOSIGNAL);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // send may take only part of the text, so the loop goes on with the rest.
        text.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

// One line from the server, without its newline; false on timeout or close.
bool receiveLine(const UniqueFd& fd, std::string& buffer, std::string& line) {
    for (;;) {
        // The buffer is searched before waiting, because an earlier recv may already have brought
        // this whole line.
        if (const auto newline = buffer.find('\n'); newline != std::string::npos) {
            line = buffer.substr(0, newline);
            buffer.erase(0, newline + 1);
            return true;
        }
        pollfd watched{fd.get(), POLLIN, 0};
        // The timeout covers one wait, not the whole line: each chunk that arrives, or a signal,
        // starts the five seconds again.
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

int sendControlRequests(const std::string& controlPath, const std::vector<std::string>& requests,
                        std::ostream& out, std::ostream& err) {
    std::vector<std::string> lines;
    for (const std::string& request : requests) {
        const auto parsed = nlohmann::json::parse(request, nullptr, false);
        // One bad request stops the run here, before anything has been sent, so a list is not half
        // carried out over a typing mistake.
        if (parsed.is_discarded() || !parsed.is_object()) {
            err << "zynsim: not a JSON object: " << request << '\n';
            return kClientError;
        }
        lines.push_back(parsed.dump() + "\n");  // one line, whatever the layout given
    }
    UniqueFd fd;
    try {
        fd = connectUnix(controlPath);
    } catch (const SocketError& error) {
        err << "zynsim: " << error.what() << '\n';
        return kClientError;
    }
    int result = kClientAllOk;
    std::string buffer;
    for (const std::string& line : lines) {
        std::string answer;
        if (!sendAll(fd, line) || !receiveLine(fd, buffer, answer)) {
            err << "zynsim: no answer from " << controlPath << '\n';
            return kClientError;
        }
        out << answer << '\n';
        const auto response = nlohmann::json::parse(answer, nullptr, false);
        // An answer that is no JSON object, or has no "ok", counts as failed too. The loop goes
        // on, and a later success does not reset the result.
        if (!response.is_object() || response.value("ok", false) != true) {
            result = kClientRequestFailed;
        }
    }
    out.flush();
    return result;
}

}  // namespace zynsim
