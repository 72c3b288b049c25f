#include "zynsim/client/control_client.h"

#include <string_view>
#include <variant>

#include "sim_link/greeting_exchange.h"
#include "zynsim/control/control_commands.h"
#include "zynsim/server/module_socket_owner.h"
#include "zynsim/server/unix_sockets.h"

namespace zynsim {

namespace {

constexpr int kAnswerTimeoutMs = 5000;
constexpr std::size_t kChunk = 4096;

std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::optional<ControlAddress> clientControlAddress(const std::string& given, const char* secretFromEnvironment,
                                                   std::string& why) {
    std::optional<ControlAddress> address = sim_link::parseSimulatorAddress(given, why);
    auto* loopback = address ? std::get_if<sim_link::LoopbackAddress>(&*address) : nullptr;
    if (loopback == nullptr) {
        return address;
    }
    if (!loopback->secret.empty()) {
        why =
            "the secret is not given on the command line, where every user of this machine sees it: give "
            "--control tcp:127.0.0.1:" +
            std::to_string(loopback->port) + " and the secret in " + kControlSecretVariable;
        return std::nullopt;
    }
    const std::string secret = secretFromEnvironment != nullptr ? secretFromEnvironment : "";
    if (!sim_link::wellFormedSecret(secret)) {
        why = std::string{"the control port's secret goes into "} + kControlSecretVariable + ", as " +
              std::to_string(sim_link::kSecretDigits) +
              " lower-case hex digits (the end of zynsim's 'control on' "
              "line), and " +
              (secret.empty() ? "it is not set" : "it holds something else");
        return std::nullopt;
    }
    loopback->secret = secret;
    return address;
}

std::string placeOf(const ControlAddress& address) {
    if (const auto* loopback = std::get_if<sim_link::LoopbackAddress>(&address)) {
        return std::string{sim_link::kLoopbackHost} + ':' + std::to_string(loopback->port);
    }
    return std::get<sim_link::UnixSocketAddress>(address).path;
}

std::optional<ControlConnection> ControlConnection::open(const ControlAddress& address, std::ostream& err) {
    const std::string place = placeOf(address);
    if (const auto* loopback = std::get_if<sim_link::LoopbackAddress>(&address)) {
        std::string why;
        OwnedSocket socket = connectToLoopback(loopback->port, kAnswerTimeoutMs, why);
        if (!socket) {
            err << "zynsim: " << why << '\n';
            return std::nullopt;
        }
        ControlConnection connection(place, std::move(socket));
        if (!connection.greet(loopback->secret, err)) {
            return std::nullopt;
        }
        return connection;
    }
    if (const auto owner = moduleSocketOwner(place)) {
        err << "zynsim: " << place << " is the module socket of zynsim (pid " << owner->pid
            << "), not its control socket: "
            << (owner->controlPath.empty() ? "that zynsim was started without --control"
                                           : "give --control " + owner->controlPath)
            << '\n';
        return std::nullopt;
    }
    try {
        return ControlConnection(place, connectToUnixSocket(place));
    } catch (const SocketError& error) {
        err << "zynsim: " << error.what() << '\n';
        return std::nullopt;
    }
}

bool ControlConnection::greet(const std::string& secret, std::ostream& err) {
    using Kind = sim_link::ClientGreeting::Step::Kind;
    sim_link::ClientGreeting exchange{secret, sim_link::LinkKind::control};
    std::string why;
    const std::optional<std::string> hello = exchange.hello(why);
    if (!hello) {
        err << "zynsim: cannot greet " << place_ << ": " << why << '\n';
        return false;
    }
    std::string line = *hello;
    for (;;) {
        std::string answer;
        if (!sendLine(line) || !receiveLine(answer)) {
            err << "zynsim: " << place_ << " did not finish the greeting of a control link\n";
            return false;
        }
        const sim_link::ClientGreeting::Step step = exchange.take(answer);
        switch (step.kind) {
            case Kind::answer:
                line = step.line;
                continue;
            case Kind::welcomed:
                return true;
            case Kind::refused:
                err << "zynsim: " << place_ << " refused the control link (" << sim_link::refusalWord(step.refusal)
                    << "): " << step.text << '\n';
                return false;
            case Kind::impostor:
                err << "zynsim: " << place_ << " is no zynsim holding the secret of " << kControlSecretVariable << ": "
                    << step.text << '\n';
                return false;
            case Kind::secretNeeded:
            case Kind::controlSocket:
            case Kind::unknown:
                break;
        }
        err << "zynsim: " << place_ << " answered no greeting of zynsim's control port: " << answer << '\n';
        return false;
    }
}

bool ControlConnection::sendLine(const std::string& line) {
    std::span<const std::uint8_t> rest = bytesOf(line);
    while (!rest.empty()) {
        const SocketStep step = sendSome(socket_.get(), rest);
        if (step.kind != SocketStep::Kind::moved) {
            return false;
        }
        rest = rest.subspan(step.count);
    }
    return true;
}

// One line from the server, without its newline; false on timeout or close.
bool ControlConnection::receiveLine(std::string& line) {
    for (;;) {
        if (const auto newline = buffer_.find('\n'); newline != std::string::npos) {
            line = buffer_.substr(0, newline);
            buffer_.erase(0, newline + 1);
            return true;
        }
        Watch watched{socket_.get(), true, false, {}};
        if (!waitForSockets(std::span{&watched, 1}, kAnswerTimeoutMs)) {
            continue;
        }
        if (!watched.ready.any()) {
            return false;
        }
        std::uint8_t chunk[kChunk];
        const SocketStep step = receiveSome(socket_.get(), chunk);
        if (step.kind != SocketStep::Kind::moved) {
            return false;
        }
        buffer_.append(reinterpret_cast<const char*>(chunk), step.count);
    }
}

std::optional<std::string> ControlConnection::ask(const std::string& line, std::ostream& err) {
    std::string answer;
    if (!sendLine(line + "\n") || !receiveLine(answer)) {
        err << "zynsim: no answer from " << place_ << '\n';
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
        err << "zynsim: " << place_ << " answered no JSON object: " << *answer << '\n';
        return std::nullopt;
    }
    return response;
}

bool responseOk(const nlohmann::json& response) {
    return response.is_object() && response.value("ok", false);
}

int sendControlRequests(const ControlAddress& address, const std::vector<std::string>& requests, std::ostream& out,
                        std::ostream& err, bool pretty) {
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
    auto connection = ControlConnection::open(address, err);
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
