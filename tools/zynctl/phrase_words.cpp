#include "tools/zynctl/phrase_words.h"

#include <array>
#include <cstdio>

#include "module_map/condition_codes.h"
#include "module_map/registers.h"

namespace zynctl {
namespace {

// The actions the Java side gives a name, by action code; the others are
// shown by the register value they write and their code.
struct NamedAction {
    int code;
    const char* name;
};
constexpr std::array<NamedAction, 2> kNamedActions{{{1, "start timer 0"}, {2, "start timer 1"}}};

const char* actionName(const Json& action) {
    if (!action.contains("code")) {
        return nullptr;
    }
    const int code = action["code"].get<int>();
    for (const NamedAction& named : kNamedActions) {
        if (named.code == code) {
            return named.name;
        }
    }
    return nullptr;
}

std::string bytes(const Json& list) {
    std::string text = "[";
    for (const Json& byte : list) {
        char two[4];
        std::snprintf(two, sizeof two, "%02X", static_cast<unsigned>(byte.get<std::uint64_t>()));
        if (text.size() > 1) {
            text += ' ';
        }
        text += two;
    }
    return text + "]";
}

// An identifier as a bus analyser shows it, and as the Java side passes it.
std::string hexAndDecimal(std::uint64_t value) {
    return hex(value) + " (" + std::to_string(value) + ")";
}

// Operators 1 (equal) and 7 (within a range) are shown by the comparison
// itself; the others keep their code, whose comparison only the module defines.
std::string operatorSuffix(const Json& condition) {
    const int op = condition["operator"].get<int>();
    if (op == 1 || op == 7) {
        return "";
    }
    return " (operator " + std::to_string(op) + ")";
}

// "= X" for operator 1, "in X..Y" for its range form 7, the bare bounds for
// the operators whose comparison the module defines.
std::string comparison(const Json& condition, const std::string& lower, const std::string& upper) {
    const int op = condition["operator"].get<int>();
    if (op == 1) {
        return "= " + lower;
    }
    if (op == 7) {
        return "in " + lower + ".." + upper;
    }
    return lower == upper ? lower : lower + ".." + upper;
}

std::string conditionWord(const Json& condition) {
    std::string type = condition["type"];
    if (type == "frameType") {
        return condition["frameType"];
    }
    if (type == "identifier") {
        const std::string lower = hexAndDecimal(condition["lower"].get<std::uint64_t>());
        const std::string upper = hexAndDecimal(condition["upper"].get<std::uint64_t>());
        const std::string width = condition.contains("format") && condition["format"] == "extended"
                                      ? " (" + std::to_string(module_map::reg::TRGEValueCanFrameIdMR.width) + "-bit)"
                                      : "";
        return "identifier" + width + " " + comparison(condition, lower, upper) + operatorSuffix(condition);
    }
    if (type == "data") {
        return "data " + comparison(condition, bytes(condition["lower"]), bytes(condition["upper"])) + " mask " +
               bytes(condition["mask"]) + operatorSuffix(condition);
    }
    if (type == "dlc") {
        const Json& dlcs = condition["dlcs"];
        if (dlcs.empty()) {
            return "DLC above " + std::to_string(module_map::condition::kMaxDataLengthCode) +
                   " (its mask bit lies outside the comparator: never matches)";
        }
        std::string text = dlcs.size() == 1 ? "DLC " : "DLC one of ";
        for (std::size_t k = 0; k < dlcs.size(); ++k) {
            text += (k == 0 ? "" : ", ") + std::to_string(dlcs[k].get<int>());
        }
        return text;
    }
    if (type == "event") {
        return "event (event-type comparator " + std::to_string(condition["comparator"].get<int>()) + ")";
    }
    if (type == "errorConditions") {
        std::string text;
        for (const Json& named : condition["conditions"]) {
            text += (text.empty() ? "" : " or ") + std::string("error condition of kind ") +
                    std::to_string(named["kind"].get<int>()) + " (mask bit " + std::to_string(named["bit"].get<int>()) +
                    ")";
        }
        return text.empty() ? "error information (no known condition)" : text;
    }
    if (type == "timer" || type == "counter") {
        const std::string value = std::to_string(condition["value"].get<std::uint64_t>());
        return type + " " + std::to_string(condition["number"].get<int>()) + " " + comparison(condition, value, value) +
               operatorSuffix(condition);
    }
    if (type == "errorInformation") {
        return "frame error information, mask " + hex(condition["mask"].get<std::uint64_t>());
    }
    return type;
}

}  // namespace

std::string conditionWords(const Json& phrase) {
    std::string text;
    for (const Json& condition : phrase["conditions"]) {
        text += (text.empty() ? "" : ", ") + conditionWord(condition);
    }
    return text.empty() ? "no condition enabled" : text;
}

std::string actionWords(const Json& phrase) {
    std::string text;
    for (const Json& action : phrase["actions"]) {
        const std::string name = action["action"];
        std::string word;
        if (name == "fire and stop") {
            word = "fire the trigger output and stop";
        } else if (name == "fire") {
            word = "fire the trigger output";
        } else if (const char* named = actionName(action)) {
            word = named;
        } else {
            word = name + " action " + std::to_string(action["value"].get<int>()) + " (action code " +
                   std::to_string(action["code"].get<int>()) + ")";
        }
        text += (text.empty() ? "" : ", ") + word;
    }
    return text;
}

std::string stateWords(const Json& phrase, std::uint64_t ownState) {
    if (phrase["nextState"].is_null()) {
        return "next state unknown";
    }
    const auto next = phrase["nextState"].get<std::uint64_t>();
    return (next == ownState ? "stay in state " : "go to state ") + std::to_string(next);
}

bool firesAndStops(const Json& phrase) {
    for (const Json& action : phrase["actions"]) {
        if (action["action"] == "fire and stop") {
            return true;
        }
    }
    return false;
}

}  // namespace zynctl
