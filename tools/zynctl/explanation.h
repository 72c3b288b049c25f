// The explanation document: where the registers came from, and the CAN and
// LIN programs decoded from them. The text and DOT forms are drawn from it;
// the JSON form is the document itself.
#pragma once

#include <string>

#include "tools/zynctl/call_summary.h"
#include "tools/zynctl/decode_support.h"
#include "tools/zynctl/log_replay.h"
#include "tools/zynctl/module_reader.h"

namespace zynctl {

// Both sides, as the module holds them now.
Json explainModule(const ModuleReading& reading);

// The call's writes alone: only the side the call programmed, with what a log
// cannot show said plainly.
struct LogCallOptions {
    // The notes quote the call's error lines; a page that shows them with the
    // call names only their lines.
    bool errorLineTexts = true;
};
Json explainLogCall(const ParsedLog& log, const LoggedCall& call, const std::string& file,
                    const LogCallOptions& options = {});
// The same for a call already summarized, as the report has every call.
Json explainLogCall(const ParsedLog& log, const LoggedCall& call, const CallSummary& summary, const std::string& file,
                    const LogCallOptions& options);

std::string renderText(const Json& explanation);
// The JSON form; text from a log that is no UTF-8 shows replacement characters.
std::string jsonText(const Json& explanation);
struct DotOptions {
    bool allSlots = false;  // also draw the phrase slots no program filled
};
std::string renderDot(const Json& explanation, const DotOptions& options = {});

}  // namespace zynctl
