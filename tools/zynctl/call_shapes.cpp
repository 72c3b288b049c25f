#include "tools/zynctl/call_shapes.h"

#include <algorithm>
#include <array>

#include "module_map/fields.h"
#include "module_map/registers.h"
#include "tools/zynctl/register_catalog.h"

namespace zynctl {
namespace {

bool wroteAt(const LoggedCall& call, std::uint32_t address) {
    return std::any_of(call.writes.begin(), call.writes.end(),
                       [address](const LoggedWrite& write) { return write.address == address; });
}

bool wrote(const LoggedCall& call, const module_map::Field& reg, std::uint32_t instance = 0) {
    return wroteAt(call, registerField(reg, instance).address);
}

// The LIN bus setup begins with this field; the CAN bus setup clears some
// LIN evaluators too, but never touches it.
constexpr std::uint32_t kLinSetupFirstField = module_map::field::LinPhraseHead.address;

// The origins of the library's error lines and the methods each may name.
struct Origin {
    std::string_view origin;
    std::string_view methods;
    bool triggerMethod;
};
constexpr std::array kOrigins{
    Origin{"nNormalTriggerCondition", "nNormalTriggerCondition", true},
    Origin{"nLogicalTriggerCondition", "nLogicalTriggerCondition", true},
    Origin{"nAdvancedTriggerCondition", "nAdvancedTriggerCondition", true},
    Origin{"nLINTriggerCondition", "nLINTriggerCondition", true},
    Origin{"startFSM", "nStartFSM, nStopFSM or nStartLINFSM", false},
    Origin{"ConnectToHW", "nConnectToHW", false},
    Origin{"nGetNumberOfQuanta", "nGetNumberOfQuanta", false},
};

const Origin* originNamed(std::string_view origin) {
    const auto found = std::find_if(kOrigins.begin(), kOrigins.end(),
                                    [origin](const Origin& known) { return known.origin == origin; });
    return found == kOrigins.end() ? nullptr : &*found;
}

bool onlyConnected(const LoggedCall& call) {
    return !call.entered && !call.beganWithClose && call.connectStatus && call.writes.empty() && call.reads.empty();
}

}  // namespace

bool sameWrite(const LoggedWrite& write, const module_map::FieldValue& expected) {
    return write.address == expected.field.address && write.width == expected.field.width &&
           write.value == expected.value;
}

bool writesAre(const LoggedCall& call, std::span<const module_map::FieldValue> sequence, std::size_t count) {
    if (call.writes.size() != count || count > sequence.size()) {
        return false;
    }
    for (std::size_t k = 0; k < count; ++k) {
        if (!sameWrite(call.writes[k], sequence[k])) {
            return false;
        }
    }
    return true;
}

bool writesEndWith(const LoggedCall& call, std::span<const module_map::FieldValue> sequence) {
    if (call.writes.size() < sequence.size()) {
        return false;
    }
    const std::size_t first = call.writes.size() - sequence.size();
    for (std::size_t k = 0; k < sequence.size(); ++k) {
        if (!sameWrite(call.writes[first + k], sequence[k])) {
            return false;
        }
    }
    return true;
}

bool programsLin(const LoggedCall& call) {
    return call.entered && (wroteAt(call, kLinSetupFirstField) || wrote(call, module_map::reg::TSLinPhrase0));
}

// Every CAN program stops the machine first.
bool programsCan(const LoggedCall& call) {
    return call.entered && !programsLin(call) && wrote(call, module_map::reg::TriggerFsmControl);
}

// Which program the call wrote, from what only it writes: the Advanced
// program fills states 1 and 2, the Logical one the operators of phrases 1
// and 2. A CAN program that failed in its bus setup shows no kind but CAN.
std::string programKind(const LoggedCall& call) {
    if (programsLin(call)) {
        return "LIN";
    }
    if (!programsCan(call)) {
        return "";
    }
    if (wrote(call, module_map::reg::TSPhrase0, 1)) {
        return "Advanced";
    }
    if (wrote(call, module_map::reg::TPCanOperator, 1)) {
        return "Logical";
    }
    return wrote(call, module_map::reg::TSPhrase0) ? "Normal" : "CAN";
}

ProgramEnd programEnd(const LoggedCall& call) {
    const std::string kind = programKind(call);
    if (kind == "LIN") {
        return writesEndWith(call, kLinRestartWrites) ? ProgramEnd::reached : ProgramEnd::notReached;
    }
    if (kind == "Normal" || kind == "Logical") {
        // The bus setup stops the machine first; only a whole program starts it.
        return writesEndWith(call, std::span(kCanRestartWrites).last(1)) ? ProgramEnd::reached : ProgramEnd::notReached;
    }
    if (kind == "CAN") {
        return ProgramEnd::notReached;
    }
    return ProgramEnd::notShown;
}

CloseOwner closeOwner(const LoggedCall& openCall) {
    if (openCall.entered) {
        switch (programEnd(openCall)) {
            case ProgramEnd::reached:
                return CloseOwner::thisCall;
            case ProgramEnd::notReached:
                return CloseOwner::nextCall;  // the program left its link open
            case ProgramEnd::notShown:
                break;
        }
        return CloseOwner::either;
    }
    // nConnectToHW leaves its link open; nGetNumberOfQuanta, and a read-out
    // of a selector its table lacks, close it with nothing between.
    if (onlyConnected(openCall)) {
        return CloseOwner::either;
    }
    return CloseOwner::thisCall;
}

bool errorBelongsTo(const LoggedCall& call, std::string_view origin) {
    const Origin* known = originNamed(origin);
    if (known == nullptr || !call.errors.empty()) {
        return false;
    }
    if (known->triggerMethod) {
        // The program the call wrote names its method, when it shows one.
        const std::string kind = programKind(call);
        const bool linOrigin = origin == "nLINTriggerCondition";
        if (kind == "CAN") {
            return call.entered && !linOrigin;
        }
        return call.entered &&
               (kind.empty() || origin == (kind == "LIN" ? "nLINTriggerCondition" : "n" + kind + "TriggerCondition"));
    }
    if (call.entered) {
        return false;
    }
    if (origin == "startFSM") {
        return call.beganWithClose || (!call.writes.empty() && writesAre(call, kLinRestartWrites, call.writes.size()));
    }
    if (origin == "ConnectToHW") {
        return onlyConnected(call) && !call.disconnectStatus;
    }
    return onlyConnected(call) && call.connectStatus == 0u;  // nGetNumberOfQuanta
}

bool clockingQuery(const LoggedCall& call) {
    return onlyConnected(call) && call.connectStatus == 0u && call.disconnectStatus && !call.closeUndecided &&
           call.errors.empty();
}

// A failed connect: a query sets the rate asked for all the same. A connect
// and a close that may be the next call's: nConnectToHW, or a query.
bool possibleClockingQuery(const LoggedCall& call) {
    return onlyConnected(call) && call.errors.empty() &&
           (*call.connectStatus != 0 || (call.disconnectStatus && call.closeUndecided));
}

std::string methodsOfOrigin(std::string_view origin) {
    const Origin* known = originNamed(origin);
    return known == nullptr ? std::string() : std::string(known->methods);
}

}  // namespace zynctl
