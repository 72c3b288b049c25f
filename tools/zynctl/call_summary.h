// What one logged call was and did, as far as its lines show: the native
// method (the log names only the trigger methods' failures, so the method is
// known from the call's shape), its result and the one verdict every view of
// the log gives, the trigger program it wrote, where a failed call stopped,
// and what the log cannot show of it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/zynctl/log_replay.h"

namespace zynctl {

inline constexpr std::string_view kCannotTell = "cannot tell from the log";

enum class Verdict {
    succeeded,
    failed,
    undecided,  // the log leaves the result open
};

struct CallSummary {
    std::string method;                // "nStartLINFSM", or the methods the lines may be ("nStartFSM or nStopFSM")
    std::string result;                // "true", "false", a value read, "false or -1", "0, or a failed read",
                                       // "cannot tell from the log"
    std::vector<std::string> results;  // each result the log leaves possible: "true", "false", "-1", a value
    Verdict verdict = Verdict::succeeded;
    std::string program;          // "Normal", "Logical", "Advanced", "LIN", "CAN"; empty: none
    std::string did;              // in words: what the call did to the module, and where a failed one stopped
    std::string unknown;          // what its lines cannot show; empty when they show all
    bool leavesLinkOpen = false;  // the method keeps the link open by design (nConnectToHW)
};

CallSummary summarizeCall(const ParsedLog& log, const LoggedCall& call);

const char* verdictWord(Verdict verdict);

}  // namespace zynctl
