#include "tools/zynctl/call_summary.h"

#include <algorithm>
#include <array>
#include <span>

#include "module_map/fields.h"
#include "module_map/registers.h"
#include "tools/zynctl/register_catalog.h"

namespace zynctl {
namespace {

using module_map::field::LinFsmControl;
using module_map::field::LinFsmRestartClear;

bool wroteAt(const LoggedCall& call, std::uint32_t address) {
    return std::any_of(call.writes.begin(), call.writes.end(),
                       [address](const LoggedWrite& write) { return write.address == address; });
}

bool wrote(const LoggedCall& call, std::string_view name) {
    return wroteAt(call, registerField(name, 0)->address);
}

bool onlyWritesAt(const LoggedCall& call, std::span<const std::uint32_t> addresses) {
    return !call.writes.empty() &&
           std::all_of(call.writes.begin(), call.writes.end(), [addresses](const LoggedWrite& write) {
               return std::find(addresses.begin(), addresses.end(), write.address) != addresses.end();
           });
}

// The LIN bus setup begins with this field; the CAN bus setup clears some
// LIN evaluators too, but never touches it.
constexpr std::uint32_t kLinSetupFirstField = module_map::field::LinPhraseHead.address;

constexpr std::array<std::uint32_t, 1> kCanRestartFields{module_map::reg::TriggerFsmControl.address};
constexpr std::array<std::uint32_t, 3> kLinRestartFields{
    LinFsmControl.address, module_map::reg::TriggerOutInitialValue.address, LinFsmRestartClear.address};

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
    if (wroteAt(call, registerField("TSPhrase0", 1)->address)) {
        return "Advanced";
    }
    if (wroteAt(call, registerField("TPCanOperator", 1)->address)) {
        return "Logical";
    }
    return wrote(call, "TSPhrase0") ? "Normal" : "CAN";
}

std::string status(const std::optional<std::uint32_t>& value) {
    return value ? std::to_string(*value) : "none";
}

bool opened(const LoggedCall& call) { return call.connectStatus == 0u; }

// Each trigger method's name is the origin of its error lines; without one,
// the program it wrote names it.
std::string triggerMethod(const LoggedCall& call, const std::string& program) {
    for (const std::string& error : call.errors) {
        const std::size_t end = error.find("::");
        if (end != std::string::npos && end > 0) {
            return error.substr(0, end);
        }
    }
    if (program == "Normal" || program == "Logical" || program == "Advanced") {
        return "n" + program + "TriggerCondition";
    }
    if (program == "LIN") {
        return "nLINTriggerCondition";
    }
    return program == "CAN" ? "a CAN trigger method" : "a trigger method";
}

CallSummary triggerCall(const LoggedCall& call) {
    CallSummary summary;
    summary.program = programKind(call);
    summary.method = triggerMethod(call, summary.program);
    const bool succeeded = opened(call) && call.disconnectStatus && call.errors.empty();
    summary.result = succeeded ? "true" : "false";
    if (!opened(call)) {
        summary.did = "the link did not open (connect status " + status(call.connectStatus) +
                      "): nothing reached the module";
    } else if (summary.program.empty()) {
        summary.did = "opened the link and wrote no trigger program";
    } else {
        summary.did = "wrote the trigger program (" + summary.program + ", " + std::to_string(call.writes.size()) +
                      " writes)";
    }
    return summary;
}

// A read-out: the register read names the method.
CallSummary readOut(const LoggedCall& call) {
    CallSummary summary;
    const std::string name = describeAddress(call.reads.front().address);
    summary.method = name.starts_with("TInfo") ? "nReadTimerCounterValue" : "nReadHardwareInfo";
    summary.did = "read";
    for (const LoggedRead& read : call.reads) {
        summary.did += (&read == &call.reads.front() ? " " : ", ") + describeAddress(read.address) + " = " +
                       std::to_string(read.value);
    }
    // A 48-bit timer arrives in two reads, its low 32 bits first and then
    // the rest from the 32 bits after; the method returns them joined.
    constexpr std::uint32_t kLowHalfBits = 32;
    if (call.reads.size() == 1) {
        summary.result = std::to_string(call.reads.front().value);
    } else if (call.reads.size() == 2 && call.reads[1].address == call.reads[0].address + kLowHalfBits) {
        summary.result =
            std::to_string((std::uint64_t{call.reads[1].value} << kLowHalfBits) | call.reads[0].value);
    } else {
        summary.result = "unknown";
    }
    return summary;
}

CallSummary deviceCommand(const LoggedCall& call) {
    CallSummary summary;
    const bool closed = call.disconnectStatus.has_value();
    if (onlyWritesAt(call, kCanRestartFields) || (call.beganWithClose && call.writes.empty() && !opened(call))) {
        summary.method = "nStartFSM or nStopFSM";
        summary.result = opened(call) ? "true" : "false";
        summary.did = opened(call) ? "stopped the CAN trigger state machine and started it again"
                                   : "the link did not open (connect status " + status(call.connectStatus) + ")";
        return summary;
    }
    if (onlyWritesAt(call, kLinRestartFields)) {
        summary.method = "nStartLINFSM";
        summary.result = call.disconnectStatus == 0u ? "true" : "false";
        summary.did = "restarted the LIN trigger state machine";
        return summary;
    }
    if (!call.writes.empty()) {
        summary.method = "a device command";
        summary.result = "unknown";
        summary.did = "wrote " + std::to_string(call.writes.size()) + " fields";
        return summary;
    }
    if (!call.reads.empty()) {
        return readOut(call);
    }
    if (!opened(call)) {
        summary.method = closed ? "a device command" : "nConnectToHW, or a command whose link did not open";
        summary.result = "false";
        summary.did = "the link did not open (connect status " + status(call.connectStatus) + ")";
        return summary;
    }
    if (closed) {
        summary.method = "nGetNumberOfQuanta";
        summary.result = "true";
        summary.did = "opened and closed the link; the bus clocking set up in between has no log lines";
        return summary;
    }
    summary.method = "nConnectToHW";
    summary.result = "true";
    summary.did = "opened the link and left it open for the calls that follow, as this method does";
    summary.leavesLinkOpen = true;
    return summary;
}

}  // namespace

bool programsLin(const LoggedCall& call) {
    return call.entered && (wroteAt(call, kLinSetupFirstField) || wrote(call, "TSLinPhrase0"));
}

// Every CAN program stops the machine first.
bool programsCan(const LoggedCall& call) {
    return call.entered && !programsLin(call) && wrote(call, "TriggerFsmControl");
}

CallSummary summarizeCall(const LoggedCall& call) {
    return call.entered ? triggerCall(call) : deviceCommand(call);
}

}  // namespace zynctl
