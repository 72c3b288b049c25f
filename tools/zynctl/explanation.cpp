#include "tools/zynctl/explanation.h"

#include "tools/zynctl/call_shapes.h"
#include "tools/zynctl/explained_registers.h"
#include "tools/zynctl/logged_clocking.h"
#include "tools/zynctl/program_decoder.h"
#include "tools/zynctl/register_catalog.h"

namespace zynctl {
namespace {

// A LIN side the module has never been given: every LIN phrase register 0.
bool linProgrammed(const RegisterImage& image) {
    for (const module_map::Field& field : {reg::TPLinOperator, reg::TPLinActionTriggerOut, reg::TPLinActionStopFsm}) {
        const auto value = image.named(field, 0);
        if (value && *value != 0) {
            return true;
        }
    }
    return false;
}

bool canProgrammed(const RegisterImage& image) {
    for (std::uint32_t phrase = 0; phrase < kPhraseCount; ++phrase) {
        const auto value = image.named(reg::TPCanOperator, phrase);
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

const char* verdictKey(Verdict verdict) {
    switch (verdict) {
        case Verdict::succeeded:
            return "succeeded";
        case Verdict::failed:
            return "failed";
        case Verdict::undecided:
            break;
    }
    return "undecided";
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
        explanation["notes"].push_back(
            std::to_string(reading.failedReads) +
            (one ? " read failed; that register shows as unknown" : " reads failed; those registers show as unknown"));
    }
    explanation["can"] = canProgrammed(reading.image) ? decodeCan(reading.image) : Json();
    explanation["lin"] = linProgrammed(reading.image) ? decodeLin(reading.image) : Json();
    return explanation;
}

Json explainLogCall(const ParsedLog& log, const LoggedCall& call, const std::string& file,
                    const LogCallOptions& options) {
    return explainLogCall(log, call, summarizeCall(log, call), file, options);
}

Json explainLogCall(const ParsedLog& log, const LoggedCall& call, const CallSummary& summary, const std::string& file,
                    const LogCallOptions& options) {
    Json explanation;
    const std::string& kind = summary.program;
    explanation["source"] = Json{{"kind", "log"},
                                 {"file", file},
                                 {"call", call.number},
                                 {"calls", log.calls.size()},
                                 {"firstLine", call.firstLine},
                                 {"lastLine", call.lastLine},
                                 {"triggerMethod", call.entered},
                                 {"method", summary.method},
                                 {"result", summary.result},
                                 {"results", summary.results},
                                 {"verdict", verdictKey(summary.verdict)},
                                 {"did", summary.did},
                                 {"unknown", summary.unknown.empty() ? Json() : Json(summary.unknown)},
                                 {"program", kind.empty() ? Json() : Json(kind)},
                                 {"connectStatus", call.connectStatus ? Json(*call.connectStatus) : Json()},
                                 {"disconnectStatus", call.disconnectStatus ? Json(*call.disconnectStatus) : Json()},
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
    if (!summary.unknown.empty()) {
        notes.push_back("the log cannot show: " + summary.unknown);
    }
    for (const LoggedError& error : call.errors) {
        notes.push_back(options.errorLineTexts ? "error line: " + error.whole()
                                               : "error line at line " + std::to_string(error.line));
    }
    const bool clockingQuery = summary.method.starts_with("nGetNumberOfQuanta");
    if (clockingQuery) {
        const std::string later = queryShownLater(log, call);
        if (!later.empty()) {
            notes.push_back(later);
        }
    }
    const RegisterImage image = call.image();
    const bool can = programsCan(call);
    const bool lin = programsLin(call);
    if (!call.entered) {
        if (!call.writes.empty()) {
            notes.push_back("this call is no trigger method's (a device command); its writes are listed as they are");
        }
        explanation["writes"] = callWrites(call);
    }
    explanation["notes"] = std::move(notes);
    explanation["can"] = can ? decodeCan(image) : Json();
    if (can) {
        explanation["can"]["bus"]["clocking"] = loggedClockingJson(clockingOfCall(call));
    }
    explanation["lin"] = lin ? decodeLin(image) : Json();
    return explanation;
}

}  // namespace zynctl
