#include "zynsim/control/control_commands.h"

#include "zynsim/control/named_registers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

namespace zynsim {

namespace {

using nlohmann::json;

// Keeps its reason as a string: a reason that quotes a string holding a NUL
// reaches the answer whole, where what() would end at the NUL.
class BadRequest : public std::invalid_argument {
public:
    explicit BadRequest(std::string reason)
        : std::invalid_argument("bad control request"), reason_(std::move(reason)) {}
    const std::string& reason() const noexcept { return reason_; }

private:
    std::string reason_;
};

const json& field(const json& request, const char* name) {
    const auto found = request.find(name);
    if (found == request.end()) {
        throw BadRequest(std::string("missing \"") + name + "\"");
    }
    return *found;
}

BadRequest outOfRange(const char* name, std::uint64_t min, std::uint64_t max, const std::string& given) {
    return BadRequest(std::string("\"") + name + "\" must be " + std::to_string(min) + " to " + std::to_string(max) +
                      ", not " + given);
}

// An unsigned number up to max, given as a JSON integer or as a string in
// decimal or with a 0x prefix.
std::uint64_t number(const json& request, const char* name, std::uint64_t min, std::uint64_t max) {
    const json& value = field(request, name);
    std::uint64_t parsed = 0;
    if (value.is_number_unsigned()) {
        parsed = value.get<std::uint64_t>();
    } else if (value.is_number_integer() || (value.is_number_float() && std::isfinite(value.get<double>()) &&
                                             std::trunc(value.get<double>()) == value.get<double>())) {
        // Below zero, or a whole number too large for an integer, such as 1e30.
        throw outOfRange(name, min, max, value.dump());
    } else if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
        const char* first = text.data() + (hex ? 2 : 0);
        const char* last = text.data() + text.size();
        const auto [end, error] = std::from_chars(first, last, parsed, hex ? 16 : 10);
        if (error == std::errc::result_out_of_range && end == last) {
            throw outOfRange(name, min, max, "'" + text + "'");
        }
        if (error != std::errc{} || end != last || first == last) {
            throw BadRequest(std::string("\"") + name + "\" is not a number: '" + text + "'");
        }
    } else {
        throw BadRequest(std::string("\"") + name + "\" must be an unsigned integer or a numeric string");
    }
    if (parsed < min || parsed > max) {
        throw outOfRange(name, min, max, std::to_string(parsed));
    }
    return parsed;
}

constexpr std::uint64_t kMaxAddress = std::numeric_limits<std::uint32_t>::max();
// The register space the module models ends after this bit.
constexpr std::uint64_t kLastModelledBit = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t kMaxUint32 = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t kMaxUint64 = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t kMaxWidth = 64;
constexpr std::uint64_t kFirstEchoField = 1;
constexpr std::uint64_t kLastEchoField = 4;

json ok() {
    return json{{"ok", true}};
}

json failure(const std::string& reason) {
    return json{{"ok", false}, {"error", reason}};
}

// An answer as it goes on the wire: one line; bytes of the request that are
// no UTF-8, quoted in an error, come out as U+FFFD.
std::string answerLine(const json& answer) {
    return answer.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

// The start of a bad line that its error quotes: at most kQuotedLength
// bytes, not ending inside a UTF-8 sequence.
std::string_view quotedStart(std::string_view line) {
    constexpr std::size_t kQuotedLength = 80;
    if (line.size() <= kQuotedLength) {
        return line;
    }
    std::size_t end = kQuotedLength;
    const auto continuesSequence = [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0U) == 0x80U; };
    // A sequence is at most four bytes long; anything longer is no UTF-8.
    for (int step = 0; step < 3 && end > 0 && continuesSequence(line[end]); ++step) {
        --end;
    }
    return line.substr(0, end);
}

// The id of nlohmann's error for a number too large to hold, 1e400.
constexpr int kNumberOverflow = 406;

// What the parser met in a line that is no JSON: the id of its error.
class ParseErrorOnly final : public nlohmann::json_sax<json> {
public:
    int id = 0;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const json::exception& error) override {
        id = error.id;
        return false;
    }
};

}  // namespace

json parseControlRequest(std::string_view line, std::string& problem) {
    std::vector<std::set<std::string>> keysOfOpenObjects;
    std::string duplicate;
    const json::parser_callback_t noticeDuplicates = [&](int, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::object_start) {
            keysOfOpenObjects.emplace_back();
        } else if (event == json::parse_event_t::object_end && !keysOfOpenObjects.empty()) {
            keysOfOpenObjects.pop_back();
        } else if (event == json::parse_event_t::key && !keysOfOpenObjects.empty() && parsed.is_string() &&
                   !keysOfOpenObjects.back().insert(parsed.get<std::string>()).second && duplicate.empty()) {
            duplicate = parsed.get<std::string>();
        }
        return true;
    };
    json request = json::parse(line, noticeDuplicates, false);
    if (!request.is_discarded() && !duplicate.empty()) {
        problem = "the key \"" + duplicate + "\" is given twice: each key of a request is given once";
        return json(json::value_t::discarded);
    }
    if (request.is_discarded()) {
        // Only a line that is no JSON pays for a second look, which finds why.
        ParseErrorOnly error;
        static_cast<void>(json::sax_parse(line, &error));
        const std::string_view quoted = quotedStart(line);
        // Appended piece by piece: GCC 12 warns falsely of an overlap in the
        // operator+ of a literal and a temporary string.
        std::string shown = "'";
        shown.append(quoted).append(quoted.size() < line.size() ? "...'" : "'");
        problem = error.id == kNumberOverflow
                      ? "a number out of range: " + shown + " holds a number larger than any a request takes"
                      : "not a JSON object: " + shown;
    }
    return request;
}

ControlCommands::Reply ControlCommands::respond(std::string_view line) {
    const auto text = [](const json& answer) { return Reply{answerLine(answer), std::nullopt}; };
    // The parser stops at a NUL byte and would take what came before it
    // alone; a request is one JSON value and nothing after it.
    if (const std::size_t nul = line.find('\0'); nul != std::string_view::npos) {
        return text(failure("a NUL byte at byte " + std::to_string(nul) +
                            ": a request is one JSON object and nothing after it"));
    }
    std::string problem;
    const json request = parseControlRequest(line, problem);
    if (request.is_discarded()) {
        return text(failure(problem));
    }
    if (!request.is_object()) {
        return text(failure("a request must be a JSON object"));
    }
    try {
        const auto command = request.find("cmd");
        if (command != request.end() && command->is_string() && command->get_ref<const std::string&>() == "requests") {
            return Reply{{}, listRequests(request)};
        }
        return text(dispatch(request));
    } catch (const BadRequest& error) {
        return text(failure(error.reason()));
    } catch (const std::exception& error) {
        return text(failure(error.what()));
    }
}

std::string ControlCommands::answer(std::string_view line) {
    Reply reply = respond(line);
    if (reply.requests) {
        while (!reply.requests->writeNext(model_, reply.line)) {
        }
    }
    return reply.line;
}

namespace {

// The field of a read or a write: it must lie inside the register space,
// which does not wrap around to address 0.
struct FieldOf {
    std::uint32_t address;
    std::uint32_t width;
};

FieldOf fieldOf(const json& request) {
    const std::uint64_t address = number(request, "address", 0, kMaxAddress);
    const std::uint64_t width = number(request, "width", 1, kMaxWidth);
    if (address + width - 1 > kLastModelledBit) {
        throw BadRequest("the field of " + std::to_string(width) + " bits at " + std::to_string(address) +
                         " ends past the register space, whose last bit is " + std::to_string(kLastModelledBit) +
                         " (0xFFFFFFFF)");
    }
    return FieldOf{static_cast<std::uint32_t>(address), static_cast<std::uint32_t>(width)};
}

}  // namespace

json ControlCommands::read(const json& request) {
    const auto [address, width] = fieldOf(request);
    json response = ok();
    response["value"] = model_.peek(address, width);
    return response;
}

json ControlCommands::write(const json& request) {
    const auto [address, width] = fieldOf(request);
    model_.poke(address, width, number(request, "value", 0, kMaxUint64));
    return ok();
}

RequestsAnswer ControlCommands::listRequests(const json& request) {
    const std::uint64_t after = request.contains("after") ? number(request, "after", 0, kMaxUint64) : 0;
    const std::uint64_t limit = request.contains("limit") ? number(request, "limit", 1, RequestsAnswer::kMaxLimit)
                                                          : RequestsAnswer::kDefaultLimit;
    return RequestsAnswer(after, limit, model_.requestsDecoded());
}

json ControlCommands::listRegisters(const json& request) {
    const auto instance = request.contains("instance")
                              ? static_cast<std::int32_t>(number(request, "instance", 0, kMaxRegisterInstance))
                              : 0;
    std::string prefix;
    if (request.contains("prefix")) {
        const json& given = request["prefix"];
        if (!given.is_string()) {
            throw BadRequest("\"prefix\" must be a string");
        }
        prefix = given.get<std::string>();
    }
    json list = json::array();
    for (const NamedRegister& named : registersOf(instance, prefix)) {
        list.push_back(json{{"name", named.name},
                            {"instance", named.instance},
                            {"address", named.address},
                            {"width", named.width},
                            {"value", model_.peek(named.address, named.width)}});
    }
    json response = ok();
    response["registers"] = std::move(list);
    return response;
}

json ControlCommands::clearRequests(const json&) {
    model_.clearRequests();
    return ok();
}

json ControlCommands::reset(const json&) {
    model_.reset();
    link_.clearLinkFaults();
    return ok();
}

json ControlCommands::status(const json&) {
    json response = ok();
    response["connected"] = link_.clientConnected();
    response["refusing"] = link_.refusingConnections();
    response["requestsDecoded"] = model_.requestsDecoded();
    response["repliesSent"] = model_.repliesSent();
    response["bytesSkipped"] = model_.bytesSkipped();
    return response;
}

json ControlCommands::noAnswer(const json&) {
    model_.faults().withholdNextReply();
    return ok();
}

json ControlCommands::shortReply(const json& request) {
    model_.faults().shortenNextReply(static_cast<std::uint32_t>(number(request, "bytes", 1, kMaxUint32)));
    return ok();
}

json ControlCommands::wrongTag(const json& request) {
    model_.faults().corruptTagOfNextReply(static_cast<std::uint32_t>(number(request, "byte", 0, kMaxUint32)));
    return ok();
}

json ControlCommands::wrongEcho(const json& request) {
    const auto which = static_cast<std::int64_t>(number(request, "field", kFirstEchoField, kLastEchoField));
    model_.faults().corruptEchoOfNextReply(Faults::echoFieldFromNumber(which));
    return ok();
}

json ControlCommands::refuseConnections(const json& request) {
    const json& on = field(request, "on");
    if (!on.is_boolean()) {
        throw BadRequest("\"on\" must be true or false");
    }
    link_.refuseConnections(on.get<bool>());
    return ok();
}

json ControlCommands::dropConnection(const json&) {
    json response = ok();
    response["dropped"] = link_.dropConnection();
    return response;
}

json ControlCommands::dropAfter(const json& request) {
    link_.dropAfterRequests(number(request, "requests", 1, kMaxUint64));
    return ok();
}

// Every control command: its name, what answers it, and its help: the
// lines after the name, indented to kHelpColumn from the second on. One table
// answers the commands and makes the help, so the two cannot part.
struct ControlCommands::Command {
    std::string_view name;
    json (ControlCommands::*handler)(const json&);  // null for "requests", answered a piece at a time
    std::string_view help;
};

namespace {
constexpr std::size_t kHelpColumn = 21;
}  // namespace

std::span<const ControlCommands::Command> ControlCommands::commands() {
    static constexpr Command kCommands[] = {
        {"read", &ControlCommands::read, R"(read the register space as a read request sees it
                     {"cmd":"read","address":"0x000100","width":1}
                     -> {"ok":true,"value":1})"},
        {"write", &ControlCommands::write, R"(set a field of the register space directly
                     {"cmd":"write","address":"0x800440","width":8,"value":20})"},
        {"requests", nullptr, R"(the requests received, decoded, oldest first (for a
                     read, bitCount is the count field, value the
                     snapshot flag and "returned" the first 64 bits the
                     module answered, the aligned word lowest), each with
                     its "number" (from 1 at power-on) and "time"
                     (microseconds since power-on);
                     a request that starts at a named register also
                     carries its "register" and "instance"; with "after",
                     only those numbered above it; at most "limit" of them
                     (default 10000, at most 100000): "more" says the limit
                     cut the list, "last" is the number to give as "after"
                     for the next page
                     {"cmd":"requests"}  {"cmd":"requests","after":120}
                     -> {"ok":true,"requests":[{"command":"write",
                         "address":8389637,"bitCount":3,"value":1,
                         "number":121,"time":5120}],"more":false,"last":121})"},
        {"registers", &ControlCommands::listRegisters, R"(the named registers of one instance (default 0) whose
                     names start with prefix (default: all), with their
                     addresses, widths and the values the module holds
                     {"cmd":"registers","instance":0,"prefix":"TPEvalCan"}
                     -> {"ok":true,"registers":[{"name":"TPEvalCanEventTypeMR",
                         "instance":0,"address":8391728,"width":4,"value":0}]})"},
        {"clear-requests", &ControlCommands::clearRequests, R"(forget the requests received
                     {"cmd":"clear-requests"})"},
        {"reset", &ControlCommands::reset, R"(power-on: register space, timers, every counter of
                     status, request list; every fault off
                     {"cmd":"reset"})"},
        {"status", &ControlCommands::status, R"(link and traffic figures
                     {"cmd":"status"}
                     -> {"ok":true,"connected":true,"refusing":false,
                         "requestsDecoded":12,"repliesSent":4,"bytesSkipped":0})"},
        {"no-answer", &ControlCommands::noAnswer, R"(do not answer the next read
                     {"cmd":"no-answer"})"},
        {"short-reply", &ControlCommands::shortReply, R"(send the next reply that many bytes short
                     {"cmd":"short-reply","bytes":1})"},
        {"wrong-tag", &ControlCommands::wrongTag, R"(give byte n (from 0) of the next reply a wrong tag
                     {"cmd":"wrong-tag","byte":17})"},
        {"wrong-echo", &ControlCommands::wrongEcho, R"(spoil echo field 1 (command code), 2 (address),
                     3 (count field) or 4 (snapshot flag) of the next reply
                     {"cmd":"wrong-echo","field":2})"},
        {"refuse-connections", &ControlCommands::refuseConnections,
         R"(refuse connections to the module socket, or stop that
                     {"cmd":"refuse-connections","on":true})"},
        {"drop-connection", &ControlCommands::dropConnection, R"(close the client's link now
                     {"cmd":"drop-connection"} -> {"ok":true,"dropped":true})"},
        {"drop-after", &ControlCommands::dropAfter, R"(close the client's link after n more requests
                     {"cmd":"drop-after","requests":3})"},
    };
    return kCommands;
}

std::string controlCommandsHelp() {
    std::string help = R"(Control commands (one JSON object a line; numbers may also be given as
strings such as "0x800440"):
)";
    for (const ControlCommands::Command& command : ControlCommands::commands()) {
        std::string row = "  " + std::string(command.name);
        row.resize(std::max(kHelpColumn - 1, row.size()), ' ');
        help += row + " " + std::string(command.help) + "\n";
    }
    help += R"(no-answer, short-reply, wrong-tag and wrong-echo act on the next read reply
only, and may be combined; reset turns every fault off.
Errors answer {"ok":false,"error":"..."}.)";
    return help;
}

json ControlCommands::dispatch(const json& request) {
    const json& command = field(request, "cmd");
    if (!command.is_string()) {
        throw BadRequest("\"cmd\" must be a string");
    }
    const auto& name = command.get_ref<const std::string&>();
    for (const Command& known : commands()) {
        if (known.name == name && known.handler != nullptr) {
            return (this->*known.handler)(request);
        }
    }
    throw BadRequest("unknown command \"" + name + "\"; see zynsim --help");
}

std::string controlFailureLine(std::string_view reason) {
    return answerLine(failure(std::string(reason)));
}

}  // namespace zynsim
