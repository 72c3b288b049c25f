// What one logged call was and did, as far as its lines show: the native
// method (the log names only the trigger methods' failures, so the method is
// known from the call's shape), its result, and the trigger program it wrote.
#pragma once

#include <string>

#include "tools/zynctl/log_replay.h"

namespace zynctl {

struct CallSummary {
    std::string method;   // "nStartLINFSM", or "nStartFSM or nStopFSM" where the log cannot tell
    std::string result;   // "true", "false", a value read, or "unknown"
    std::string program;  // "Normal", "Logical", "Advanced", "LIN", "CAN"; empty: none
    std::string did;      // in words: what the call did to the module
    bool leavesLinkOpen = false;  // the method keeps the link open by design (nConnectToHW)
};

CallSummary summarizeCall(const LoggedCall& call);

// The call wrote a CAN or a LIN trigger program (only a trigger method does).
bool programsCan(const LoggedCall& call);
bool programsLin(const LoggedCall& call);

}  // namespace zynctl
