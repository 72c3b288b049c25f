#include "zynsim/client/request_view.h"

#include <cinttypes>
#include <cstdio>

#include "zynsim/client/control_client.h"
#include "zynsim/server/signal_watch.h"

namespace zynsim {

namespace {

using nlohmann::json;

constexpr int kPollIntervalMs = 100;
constexpr std::uint64_t kMicrosecondsPerSecond = 1'000'000;
constexpr std::uint64_t kValueBits = 64;
constexpr int kValueColumn = 18;

std::uint64_t unsignedField(const json& described, const char* name) {
    const auto found = described.find(name);
    return found != described.end() && found->is_number_unsigned() ? found->get<std::uint64_t>() : 0;
}

std::string textField(const json& described, const char* name) {
    if (!described.contains(name) || !described.at(name).is_string()) {
        return {};
    }
    return described.at(name).get<std::string>();
}

// A written value in as many hex digits as its field has, at most 16.
std::string writtenValue(std::uint64_t value, std::uint64_t bitCount) {
    const auto shown = bitCount == 0 ? std::uint64_t{1} : std::min(bitCount, kValueBits);
    const auto digits = static_cast<int>((shown + 3) / 4);
    char text[24];
    std::snprintf(text, sizeof(text), "0x%0*" PRIX64, digits, value);
    return text;
}

std::optional<json> askOk(ControlConnection& connection, const json& request, std::ostream& err) {
    auto response = connection.ask(request, err);
    if (response && !responseOk(*response)) {
        err << "zynsim: " << request.value("cmd", "") << " failed: " << response->value("error", "") << '\n';
        return std::nullopt;
    }
    return response;
}

}  // namespace

const char* const kRequestHeader =
    "(time since power-on, s)  W/R  address  bits  value written or read  register[instance]";

std::string requestLine(const json& described) {
    const std::uint64_t time = unsignedField(described, "time");
    const std::uint64_t bitCount = unsignedField(described, "bitCount");
    const std::uint64_t value = unsignedField(described, "value");
    const bool write = textField(described, "command") == "write";
    // A read shows what the module answered; its snapshot flag only when set.
    std::string shown = writtenValue(write ? value : unsignedField(described, "returned"), bitCount);
    if (!write && value != 0) {
        shown += " snapshot=" + std::to_string(value);
    }
    char head[96];
    std::snprintf(head, sizeof(head), "(%4" PRIu64 ".%06" PRIu64 ")  %c  0x%06" PRIX64 "  %3" PRIu64 "  %-*s",
                  time / kMicrosecondsPerSecond, time % kMicrosecondsPerSecond, write ? 'W' : 'R',
                  unsignedField(described, "address"), bitCount, kValueColumn, shown.c_str());
    std::string line = head;
    if (const std::string name = textField(described, "register"); !name.empty()) {
        line += "  " + name + "[" + std::to_string(unsignedField(described, "instance")) + "]";
    }
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    return line;
}

int printRequests(const ControlAddress& address, bool pretty, std::ostream& out, std::ostream& err) {
    auto connection = ControlConnection::open(address, err);
    if (!connection) {
        return kClientError;
    }
    // The whole history, a page at a time: each answer says where the next
    // one starts. The raw form prints each page's answer line.
    json request{{"cmd", "requests"}};
    bool listedAny = false;
    for (;;) {
        const auto response = askOk(*connection, request, err);
        if (!response) {
            return kClientError;
        }
        if (pretty) {
            for (const json& described : response->value("requests", json::array())) {
                if (!listedAny) {
                    out << kRequestHeader << '\n';
                    listedAny = true;
                }
                out << requestLine(described) << '\n';
            }
        } else {
            out << response->dump() << '\n';
        }
        if (!response->value("more", false)) {
            break;
        }
        request["after"] = unsignedField(*response, "last");
    }
    if (pretty && !listedAny) {
        out << "no requests\n";
    }
    out.flush();
    return kClientAllOk;
}

int watchRequests(const ControlAddress& address, std::ostream& out, std::ostream& err) {
    const SignalWatch stop;
    auto connection = ControlConnection::open(address, err);
    if (!connection) {
        return kClientError;
    }
    // From now on: the requests already decoded are history.
    auto status = askOk(*connection, {{"cmd", "status"}}, err);
    if (!status) {
        return kClientError;
    }
    std::uint64_t seen = unsignedField(*status, "requestsDecoded");
    err << "zynsim: watching the requests to the module at " << placeOf(address) << "; Ctrl-C ends\n";
    out << kRequestHeader << std::endl;
    for (;;) {
        std::vector<Watch> watched;
        for (const SocketId socket : stop.sockets()) {
            watched.push_back(Watch{socket, true, false, {}});
        }
        if (waitForSockets(watched, kPollIntervalMs)) {
            for (const Watch& one : watched) {
                if (one.ready.any() && stop.stopRequested(one.socket)) {
                    return kClientAllOk;
                }
            }
        }
        status = askOk(*connection, {{"cmd", "status"}}, err);
        if (!status) {
            return kClientError;
        }
        if (unsignedField(*status, "requestsDecoded") < seen) {
            out << "-- the module was reset --\n";
            seen = 0;
        }
        const auto response = askOk(*connection, {{"cmd", "requests"}, {"after", seen}}, err);
        if (!response) {
            return kClientError;
        }
        for (const json& described : response->value("requests", json::array())) {
            const std::uint64_t number = unsignedField(described, "number");
            if (number > seen + 1) {
                out << "-- " << number - seen - 1 << " requests left the history unseen --\n";
            }
            seen = number;
            out << requestLine(described) << '\n';
        }
        out.flush();
    }
}

}  // namespace zynsim
