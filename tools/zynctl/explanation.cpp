#include "tools/zynctl/explanation.h"

#include "tools/zynctl/call_summary.h"
#include "tools/zynctl/program_decoder.h"
#include "tools/zynctl/register_catalog.h"

namespace zynctl {
namespace {

// A LIN side the module has never been given: every LIN phrase register 0.
bool linProgrammed(const RegisterImage& image) {
    for (const char* name : {"TPLinOperator", "TPLinActionTriggerOut", "TPLinActionStopFsm"}) {
        const auto value = image.named(name, 0);
        if (value && *value != 0) {
            return true;
        }
    }
    return false;
}

bool canProgrammed(const RegisterImage& image) {
    for (std::uint32_t phrase = 0; phrase < 6; ++phrase) {
        const auto value = image.named("TPCanOperator", phrase);
        if (value && *value != 0) {
            return true;
        }
    }
    return false;
}

Json callWrites(const LoggedCall& call) {
    Json writes = Json::array();
    for (const LoggedWrite& write : call.writes) {
        writes.push_back(Json{{"field", describeAddress(write.address)},
                              {"bits", write.width},
                              {"value", write.value},
                              {"line", write.line}});
    }
    return writes;
}

}  // namespace

std::string jsonText(const Json& explanation) {
    constexpr int kIndent = 2;
    return explanation.dump(kIndent, ' ', false, Json::error_handler_t::replace) + "\n";
}

Json explainModule(const ModuleReading& reading) {
    Json explanation;
    explanation["source"] = Json{{"kind", "module"}, {"failedReads", reading.failedReads}};
    explanation["notes"] = Json::array();
    if (reading.failedReads != 0) {
        const bool one = reading.failedReads == 1;
        explanation["notes"].push_back(std::to_string(reading.failedReads) +
                                       (one ? " read failed; that register shows as unknown"
                                            : " reads failed; those registers show as unknown"));
    }
    explanation["can"] = canProgrammed(reading.image) ? decodeCan(reading.image) : Json();
    explanation["lin"] = linProgrammed(reading.image) ? decodeLin(reading.image) : Json();
    return explanation;
}

Json explainLogCall(const ParsedLog& log, const LoggedCall& call, const std::string& file) {
    Json explanation;
    const CallSummary summary = summarizeCall(call);
    const std::string& kind = summary.program;
    explanation["source"] = Json{{"kind", "log"},
                                 {"file", file},
                                 {"call", call.number},
                                 {"calls", log.calls.size()},
                                 {"firstLine", call.firstLine},
                                 {"triggerMethod", call.entered},
                                 {"method", summary.method},
                                 {"result", summary.result},
                                 {"did", summary.did},
                                 {"program", kind.empty() ? Json() : Json(kind)},
                                 {"connectStatus", call.connectStatus ? Json(*call.connectStatus) : Json()},
                                 {"disconnectStatus",
                                  call.disconnectStatus ? Json(*call.disconnectStatus) : Json()},
                                 {"writes", call.writes.size()},
                                 {"reads", call.reads.size()}};
    Json notes = Json::array();
    if (log.endsMidLine) {
        notes.push_back("the log ends in the middle of line " + std::to_string(log.lines) +
                        ": the file was cut; that line is not replayed");
    }
    if (log.unrecognisedCount != 0) {
        notes.push_back(std::to_string(log.unrecognisedCount) +
                        " lines are no Vantrel log lines and were skipped (first at line " +
                        std::to_string(log.unrecognisedLines.front()) + ")");
    }
    if (!call.connectStatus) {
        notes.push_back("the call has no connect line");
    } else if (*call.connectStatus != 0) {
        notes.push_back("the link did not open (zynConnect returned " +
                        std::to_string(*call.connectStatus) +
                        "): none of this call's writes reached the module");
    }
    if (call.connectStatus == 0u && !call.disconnectStatus && !summary.leavesLinkOpen) {
        notes.push_back(log.endsMidLine && &call == &log.calls.back()
                            ? "the log ends before the call closed the link"
                            : "the call did not close the link: a write failed (a trigger program "
                              "that sees a failed write stops and leaves the link open) or the "
                              "program failed; the log shows the values meant, not which write failed");
    }
    for (const std::string& error : call.errors) {
        notes.push_back("error line: " + error);
    }
    const RegisterImage image = call.image();
    const bool can = programsCan(call);
    const bool lin = programsLin(call);
    if (can) {
        notes.push_back("the bus clocking written by the driver has no log lines: the rate and quanta "
                        "are not known from a log");
    }
    if (!call.entered) {
        if (!call.writes.empty()) {
            notes.push_back("this call is no trigger method's (a device command); its writes are listed as they are");
        }
        explanation["writes"] = callWrites(call);
    }
    explanation["notes"] = std::move(notes);
    explanation["can"] = can ? decodeCan(image) : Json();
    explanation["lin"] = lin ? decodeLin(image) : Json();
    return explanation;
}

}  // namespace zynctl
