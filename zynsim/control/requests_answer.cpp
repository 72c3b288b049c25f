#include "zynsim/control/requests_answer.h"

#include <nlohmann/json.hpp>

#include "zynsim/control/named_registers.h"

namespace zynsim {
namespace {

using nlohmann::json;

json describe(const Request& request) {
    json described{{"command", request.command == wire::Command::write ? "write" : "read"},
                   {"address", request.address},
                   {"bitCount", request.bitCount},
                   {"value", request.value}};
    if (const auto named = registerAt(request.address)) {
        described["register"] = named->name;
        described["instance"] = named->instance;
    }
    return described;
}

}  // namespace

RequestsAnswer::RequestsAnswer(std::uint64_t after, std::uint64_t limit, std::uint64_t newest)
    : next_(after + 1), left_(limit), newest_(newest), lastListed_(after) {}

bool RequestsAnswer::writeNext(const ModuleModel& model, std::string& out) {
    if (!started_) {
        out += R"({"ok":true,"requests":[)";
        started_ = true;
    }
    const auto& history = model.requests();
    for (std::size_t described = 0; described < kRequestsPerPiece; ++described) {
        // A reset renumbers from 1: what was asked for is gone.
        if (next_ > newest_ || next_ > model.requestsDecoded() || history.empty()) {
            finish(out);
            return true;
        }
        if (left_ == 0) {
            more_ = true;
            finish(out);
            return true;
        }
        const std::uint64_t oldest = model.requestNumber(0);
        if (next_ < oldest) {
            next_ = oldest;  // dropped from the history meanwhile
            continue;
        }
        const auto index = static_cast<std::size_t>(next_ - oldest);
        json entry = describe(history[index]);
        entry["number"] = next_;
        entry["time"] = model.requestTime(index);
        if (history[index].command == wire::Command::read) {
            entry["returned"] = model.requestReturned(index);
        }
        if (listedAny_) {
            out += ',';
        }
        listedAny_ = true;
        out += entry.dump(-1, ' ', false, json::error_handler_t::replace);
        lastListed_ = next_;
        ++next_;
        --left_;
    }
    return false;
}

void RequestsAnswer::finish(std::string& out) const {
    out += "],\"more\":";
    out += more_ ? "true" : "false";
    out += ",\"last\":" + std::to_string(lastListed_) + "}\n";
}

}  // namespace zynsim
