// The control protocol of zynsim: one JSON object a line in, one JSON object
// a line out. Every request carries "cmd"; every response carries "ok", and
// "error" with a reason when "ok" is false. controlCommandsHelp() lists the
// commands.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "zynsim/control/link_controls.h"
#include "zynsim/model/module_model.h"
#include "zynsim/control/requests_answer.h"

namespace zynsim {

// The commands and their requests, for zynsim --help.
std::string controlCommandsHelp();

// The line of an answer that refuses a request for that reason, as every
// answer of zynsim's control socket says it.
std::string controlFailureLine(std::string_view reason);

// One request line as JSON; a discarded value, with the reason in problem,
// for a line that is no JSON, that gives a key twice in one object (which
// of the two would count is no one's guess), or that holds a number larger
// than a JSON number may be here (1e400).
nlohmann::json parseControlRequest(std::string_view line, std::string& problem);

class ControlCommands {
public:
    ControlCommands(ModuleModel& model, LinkControls& link) : model_(model), link_(link) {}

    // The answer to one request line: the line sent back, line end
    // included, or for "requests" the answer to be written a piece at a
    // time. Never throws for bad input. Bytes of the request that are no
    // UTF-8, quoted in an error, come out as U+FFFD, so any bytes at all get
    // a JSON answer.
    struct Reply {
        std::string line;
        std::optional<RequestsAnswer> requests;
    };
    Reply respond(std::string_view line);
    // The same, written out whole.
    std::string answer(std::string_view line);

    // One row of the table of commands (control_commands.cpp).
    struct Command;
    static std::span<const Command> commands();

private:
    using json = nlohmann::json;
    json dispatch(const json& request);
    json read(const json& request);
    json write(const json& request);
    RequestsAnswer listRequests(const json& request);
    json listRegisters(const json& request);
    json clearRequests(const json& request);
    json reset(const json& request);
    json status(const json& request);
    json noAnswer(const json& request);
    json shortReply(const json& request);
    json wrongTag(const json& request);
    json wrongEcho(const json& request);
    json refuseConnections(const json& request);
    json dropConnection(const json& request);
    json dropAfter(const json& request);

    ModuleModel& model_;
    LinkControls& link_;
};

}  // namespace zynsim
