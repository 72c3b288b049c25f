// The verdict on a whole log, as a support engineer needs it first: which
// calls failed and which the log cannot decide, how the link fared over the
// session, what each driver status means and what to ask the customer, and
// the state the log leaves the module in.
#pragma once

#include <string>
#include <vector>

#include "tools/zynctl/call_summary.h"
#include "tools/zynctl/log_replay.h"

namespace zynctl {

struct LogVerdict {
    std::size_t calls = 0;
    std::vector<std::size_t> failed;     // call numbers
    std::vector<std::size_t> undecided;  // call numbers
    std::string link;                    // the link over the session
    std::vector<std::string> statuses;   // each driver status the log holds, in words, with what to ask
    std::vector<std::string> endState;   // the CAN side, its clocking, the LIN side
};

// summaries: one per call of the log, in order.
LogVerdict judgeLog(const ParsedLog& log, const std::vector<CallSummary>& summaries);

// "200 calls: 2 failed (calls 57, 131), 1 the log cannot decide (call 12)"
std::string countsLine(const LogVerdict& verdict);

// A list of call numbers in words: "call 4", "calls 4, 9 and 12", the first
// few and how many more.
std::string callList(const std::vector<std::size_t>& calls);

}  // namespace zynctl
