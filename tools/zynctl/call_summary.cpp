#include "tools/zynctl/call_summary.h"

#include <algorithm>

#include "module_map/registers.h"
#include "tools/zynctl/call_shapes.h"
#include "tools/zynctl/register_catalog.h"

namespace zynctl {
namespace {

const std::string kTrue = "true";
const std::string kFalse = "false";
const std::string kFailedRead = "-1";

constexpr std::string_view kFailedReadLogged = "the log records a failed read as 0";
// Why a trigger program leaves its link open.
constexpr std::string_view kWriteFailed =
    "a write failed (the link dropped, or the module did not take it), so the library returned false and "
    "left the link open; the log shows the values meant, not which write failed";

CallSummary returned(std::string method, bool result, std::string did) {
    CallSummary summary;
    summary.method = std::move(method);
    summary.result = result ? kTrue : kFalse;
    summary.results = {summary.result};
    summary.verdict = result ? Verdict::succeeded : Verdict::failed;
    summary.did = std::move(did);
    return summary;
}

void undecided(CallSummary& summary, std::vector<std::string> results, std::string unknown) {
    summary.verdict = Verdict::undecided;
    summary.results = std::move(results);
    summary.result = std::string(kCannotTell);
    summary.unknown = std::move(unknown);
}

bool opened(const LoggedCall& call) {
    return call.connectStatus == 0u;
}

std::string statusText(const std::optional<std::uint32_t>& status) {
    return status ? std::to_string(*status) : std::string("none");
}

std::string lineText(std::size_t line) {
    return "line " + std::to_string(line);
}

bool endsTheCutLog(const ParsedLog& log, const LoggedCall& call) {
    return log.endsMidLine && &call == &log.calls.back();
}

// The first write after the bus setup: the setup ends by setting the error
// frames, the last field it writes.
std::size_t lastSetupLine(const LoggedCall& call) {
    const std::uint32_t last = registerField(module_map::reg::CanErrorFrameEnable, 0).address;
    std::size_t line = call.firstLine;
    for (const LoggedWrite& write : call.writes) {
        if (write.address == last) {
            line = write.line;
        }
    }
    return line;
}

std::string writesText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " write" : " writes");
}

std::string triggerMethod(const LoggedCall& call, const std::string& program) {
    for (const LoggedError& error : call.errors) {
        if (!methodsOfOrigin(error.origin).empty()) {
            return methodsOfOrigin(error.origin);
        }
    }
    if (program == "Normal" || program == "Logical" || program == "Advanced") {
        return "n" + program + "TriggerCondition";
    }
    if (program == "LIN") {
        return "nLINTriggerCondition";
    }
    // The LIN program goes on past a failed connect and logs its writes; a
    // trigger call with none is a CAN one.
    const bool can = program == "CAN" || (program.empty() && call.connectStatus && call.writes.empty());
    return can ? "nNormalTriggerCondition, nLogicalTriggerCondition or nAdvancedTriggerCondition" : "a trigger method";
}

// Where a trigger call that kept its link open stopped.
std::string whereItStopped(const LoggedCall& call, const std::string& program) {
    const std::size_t last = call.writes.empty() ? call.firstLine : call.writes.back().line;
    if (program == "CAN") {
        return "it stopped after the CAN bus setup (ending at " + lineText(lastSetupLine(call)) +
               ") without writing a program: " + std::string(kWriteFailed);
    }
    if (program == "LIN") {
        return "it stopped after the LIN bus setup (ending at " + lineText(last) +
               ") without writing a program: " + std::string(kWriteFailed);
    }
    if (program == "Normal" || program == "Logical") {
        return "it wrote the whole " + program + " program (" + writesText(call.writes.size()) + ", the last at " +
               lineText(last) + ") but did not start the machine: " + std::string(kWriteFailed);
    }
    return "it wrote the " + (program.empty() ? std::string("trigger") : program) + " program (" +
           writesText(call.writes.size()) + ", the last at " + lineText(last) +
           ") and did not close the link: " + std::string(kWriteFailed);
}

CallSummary triggerCall(const ParsedLog& log, const LoggedCall& call) {
    const std::string program = programKind(call);
    const std::string method = triggerMethod(call, program);
    CallSummary summary;
    if (!call.errors.empty()) {
        summary = returned(method, false,
                           call.connectStatus
                               ? "an unexpected failure (UnknownError at " + lineText(call.errors.front().line) +
                                     ") after " + writesText(call.writes.size()) + ": the method returned false"
                               : "the library could not take an argument (an UnknownError before any connect: "
                                 "an array that is null, shorter than the method needs, or whose elements "
                                 "could not be had); nothing reached the module");
    } else if (!call.connectStatus) {
        summary = returned(method, false, "the call logged only its entry line");
        undecided(summary, {kTrue, kFalse},
                  endsTheCutLog(log, call) ? "the log ends within the call" : "its other lines are missing");
    } else if (!opened(call)) {
        summary = returned(method, false,
                           "the link did not open (connect status " + statusText(call.connectStatus) + ")" +
                               (call.writes.empty() ? ": nothing reached the module"
                                                    : ": the LIN program goes on regardless, and all its " +
                                                          writesText(call.writes.size()) + " failed"));
    } else if (call.disconnectStatus) {
        const bool linClosed = program != "LIN" || call.disconnectStatus == 0u;
        summary = returned(method, linClosed,
                           "wrote the " + (program.empty() ? std::string("trigger") : program) + " program (" +
                               writesText(call.writes.size()) + ") and " +
                               (linClosed ? "closed the link"
                                          : "its close failed (status " + statusText(call.disconnectStatus) +
                                                "), so the LIN program returned false"));
        if (call.closeUndecided) {
            undecided(summary, {kTrue, kFalse},
                      "its close (" + lineText(call.linkStatuses.back().line) +
                          ") may be its own, and it returned true; or the first line of the call after it, a "
                          "restart of the CAN machine that closed the link this call left open after a failed "
                          "write, and it returned false: that restart's connect failed, so the log does not "
                          "show which");
        }
    } else if (endsTheCutLog(log, call)) {
        summary = returned(method, false, "the log ends within the call");
        undecided(summary, {kTrue, kFalse}, "the log ends within the call");
    } else if (programEnd(call) == ProgramEnd::reached) {
        summary = returned(method, true, "its program ran to its end, but no close of its link follows");
        undecided(summary, {kTrue, kFalse}, "the close that ends a whole program is missing from the log");
    } else {
        summary = returned(method, false, whereItStopped(call, program));
    }
    summary.program = program;
    return summary;
}

std::string joinedValue(const LoggedCall& call) {
    // A 48-bit timer arrives in two reads, its low 32 bits first and then
    // the rest from the 32 bits after; the method returns them joined.
    constexpr std::uint32_t kLowHalfBits = 32;
    if (call.reads.size() == 1) {
        return std::to_string(call.reads.front().value);
    }
    if (call.reads.size() == 2 && call.reads[1].address == call.reads[0].address + kLowHalfBits) {
        return std::to_string((std::uint64_t{call.reads[1].value} << kLowHalfBits) | call.reads[0].value);
    }
    return {};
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
    const std::string value = joinedValue(call);
    if (value.empty()) {
        summary.result = "unknown";
        summary.results = {};
        summary.verdict = Verdict::undecided;
        summary.unknown = "its reads are no read-out of the library";
        return summary;
    }
    summary.result = value;
    summary.results = {value};
    const bool zeroRead =
        std::any_of(call.reads.begin(), call.reads.end(), [](const LoggedRead& read) { return read.value == 0; });
    if (zeroRead) {
        summary.verdict = Verdict::undecided;
        summary.results = {value, kFailedRead};
        summary.result = value + ", or a failed read";
        summary.unknown =
            value == "0"
                ? std::string(kFailedReadLogged) + ", and a read-out whose read failed returns " + kFailedRead
                : "its upper half read 0, as a timer's does for its first 2^32 counts, and " +
                      std::string(kFailedReadLogged) + ": had that read failed, the method returned " + kFailedRead;
    }
    return summary;
}

CallSummary withError(const LoggedCall& call) {
    const LoggedError& error = call.errors.front();
    const std::string methods = methodsOfOrigin(error.origin);
    if (methods.empty()) {
        CallSummary summary = returned("unknown", false, "an error line the library does not write");
        undecided(summary, {}, "the error line names no method of the library");
        return summary;
    }
    if (error.origin == "nGetNumberOfQuanta" && !call.connectStatus) {
        return returned(methods, false,
                        "the library could not take its array (an UnknownError before any connect: clockingInfo "
                        "null, shorter than 3 elements, or its elements not to be had); nothing reached the module");
    }
    return returned(methods, false,
                    "an unexpected failure (UnknownError at " + lineText(error.line) + "): the method returned false");
}

CallSummary deviceCommand(const ParsedLog& log, const LoggedCall& call) {
    if (!call.errors.empty()) {
        return withError(call);
    }
    if (call.beganWithClose) {
        const std::string method = "nStartFSM or nStopFSM";
        if (!call.connectStatus) {
            CallSummary summary = returned(method, false, "it logged only its first close");
            undecided(summary, {kTrue, kFalse},
                      endsTheCutLog(log, call) ? "the log ends within the call" : "its other lines are missing");
            return summary;
        }
        if (!opened(call)) {
            return returned(method, false,
                            "the link did not open (connect status " + statusText(call.connectStatus) + ")");
        }
        const bool closedLeftOpen = call.linkStatuses.front().status == 0;
        return returned(method, true,
                        std::string("stopped the CAN trigger state machine and started it again") +
                            (closedLeftOpen ? "; its first close closed a link an earlier call had left open" : ""));
    }
    if (!call.writes.empty() && writesAre(call, kLinRestartWrites, call.writes.size())) {
        const bool closed = call.disconnectStatus == 0u;
        return returned("nStartLINFSM", closed,
                        closed ? "restarted the LIN trigger state machine"
                               : "restarted the LIN trigger state machine; its close failed (status " +
                                     statusText(call.disconnectStatus) + "), so it returned false");
    }
    if (!call.writes.empty()) {
        CallSummary summary = returned("a device command", false, "wrote " + writesText(call.writes.size()));
        undecided(summary, {}, "no method of the library writes these fields alone");
        return summary;
    }
    if (!call.reads.empty()) {
        return readOut(call);
    }
    if (!opened(call)) {
        CallSummary summary =
            returned(call.mayHaveBegunWithClose ? "nStartFSM or nStopFSM, or a command whose link did not open"
                                                : "nConnectToHW, or a command whose link did not open",
                     false, "the link did not open (connect status " + statusText(call.connectStatus) + ")");
        summary.result = "false or -1";
        summary.results = {kFalse, kFailedRead};
        return summary;
    }
    if (call.disconnectStatus) {
        CallSummary summary = returned(
            call.closeUndecided ? "nGetNumberOfQuanta, or nConnectToHW and a restart after it" : "nGetNumberOfQuanta",
            true,
            "opened and closed the link: the bus clocking set up in between has no log lines, and a failed "
            "clocking leaves no trace either (the method still returns true, giving 0 bit/s and 0 quanta per bit)");
        summary.unknown =
            "the rate asked for and the rate set up are not logged; a read-out of a selector outside its table "
            "logs the same two lines (and returns 0 or -1)";
        return summary;
    }
    CallSummary summary = returned("nConnectToHW", true,
                                   "opened the link and left it open for the calls that follow, as this method does");
    summary.leavesLinkOpen = true;
    return summary;
}

}  // namespace

CallSummary summarizeCall(const ParsedLog& log, const LoggedCall& call) {
    return call.entered ? triggerCall(log, call) : deviceCommand(log, call);
}

const char* verdictWord(Verdict verdict) {
    switch (verdict) {
        case Verdict::succeeded:
            return "succeeded";
        case Verdict::failed:
            return "FAILED";
        case Verdict::undecided:
            break;
    }
    return "cannot tell from the log";
}

}  // namespace zynctl
