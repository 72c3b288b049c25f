#include "tools/zynctl/log_verdict.h"

#include <map>

#include "tools/zynctl/call_shapes.h"
#include "tools/zynctl/logged_clocking.h"

namespace zynctl {
namespace {

constexpr std::size_t kListedRuns = 8;
constexpr std::size_t kShortestRange = 3;
constexpr std::uint32_t kDriverFailure = 2;

std::string callWord(std::size_t count) {
    return count == 1 ? "call" : "calls";
}

// The index of the last call from `from` on that matches, or the count of
// calls when none does.
template <typename Matches>
std::size_t lastCallFrom(const ParsedLog& log, std::size_t from, const Matches& matches) {
    std::size_t last = log.calls.size();
    for (std::size_t k = from; k < log.calls.size(); ++k) {
        if (matches(k)) {
            last = k;
        }
    }
    return last;
}

// Trigger calls whose program stopped after a failed write: they left the
// link open, and the log ends after them or goes on.
bool stoppedAfterFailedWrite(const ParsedLog& log, const LoggedCall& call, const CallSummary& summary) {
    return call.entered && call.connectStatus == 0u && !call.disconnectStatus && call.errors.empty() &&
           summary.verdict == Verdict::failed && !(log.endsMidLine && &call == &log.calls.back());
}

std::string linkWords(const ParsedLog& log, const std::vector<CallSummary>& summaries) {
    std::vector<std::size_t> opened;
    std::vector<std::size_t> failed;
    std::vector<std::size_t> lostInWrites;
    for (std::size_t k = 0; k < log.calls.size(); ++k) {
        const LoggedCall& call = log.calls[k];
        if (call.connectStatus) {
            (*call.connectStatus == 0 ? opened : failed).push_back(call.number);
        }
        if (stoppedAfterFailedWrite(log, call, summaries[k])) {
            lostInWrites.push_back(call.number);
        }
    }
    std::string text;
    if (opened.empty() && failed.empty()) {
        text = "no call of this log opened the link or tried to";
    } else if (opened.empty()) {
        text = "the link never opened in this session: every connect failed";
    } else if (failed.empty()) {
        text = "the link opened in every call that connected";
    } else if (failed.front() > opened.back()) {
        text = "the link worked until call " + std::to_string(opened.back()) + " and was lost from call " +
               std::to_string(failed.front()) + ": every connect after it failed";
    } else if (failed.back() < opened.front()) {
        text = "the connect failed in " + callList(failed) + "; the link worked from call " +
               std::to_string(opened.front()) + " on";
    } else {
        text = "the connect failed in " + callList(failed) + "; the link worked in the other calls";
    }
    if (!lostInWrites.empty()) {
        text += "; in " + callList(lostInWrites) +
                " a write failed (the link dropped, or the module did not "
                "take it), and the program stopped with its link open";
    }
    return text;
}

std::vector<std::string> statusWords(const ParsedLog& log) {
    std::map<std::uint32_t, std::vector<std::size_t>> connects;
    std::vector<std::size_t> restartCloses;  // a restart's first close, with no link to close
    std::map<std::uint32_t, std::vector<std::size_t>> closes;
    for (const LoggedCall& call : log.calls) {
        for (const LinkStatus& link : call.linkStatuses) {
            if (link.status == 0) {
                continue;
            }
            if (link.connect) {
                connects[link.status].push_back(call.number);
            } else if (call.beganWithClose && &link == &call.linkStatuses.front()) {
                restartCloses.push_back(call.number);
            } else {
                closes[link.status].push_back(call.number);
            }
        }
    }
    std::vector<std::string> words;
    for (const auto& [status, calls] : connects) {
        if (status == kDriverFailure) {
            words.push_back(
                "zynConnect returned 2 in " + callList(calls) +
                ": the driver could not open the link. No module is attached, or another program holds it (on "
                "the simulated module: ZYN_SIMULATOR names no zynsim that answers). Ask the customer to run the "
                "program again with ZYN_DEBUG=1 in its environment: our libftd2xx.so then says on standard error "
                "why each connect failed, for example \"No such file or directory\" (nothing there) or \"held by "
                "another program\".");
        } else {
            words.push_back("zynConnect returned " + std::to_string(status) + " in " + callList(calls) +
                            ": the driver returns only 0 or 2, so this is no line of the library's");
        }
    }
    if (!restartCloses.empty()) {
        words.push_back("zynDisconnect returned 2 at the start of " + callList(restartCloses) +
                        ": a restart of the CAN machine closes the link first, and there was none open to close "
                        "(as after a call that closed its own); harmless");
    }
    for (const auto& [status, calls] : closes) {
        words.push_back("zynDisconnect returned " + std::to_string(status) + " in " + callList(calls) +
                        ": the close failed; the driver had no link open, or the device would not close");
    }
    return words;
}

std::string canState(const ParsedLog& log, const std::vector<CallSummary>& summaries) {
    const std::size_t program = lastCallFrom(log, 0, [&log](std::size_t k) { return programsCan(log.calls[k]); });
    if (program == log.calls.size()) {
        return "CAN: no trigger program in this log";
    }
    const LoggedCall& call = log.calls[program];
    const CallSummary& summary = summaries[program];
    std::string text = summary.program == "CAN"
                           ? "CAN: the last CAN trigger call is call " + std::to_string(call.number) +
                                 " (FAILED in its bus setup, before any program write)"
                           : "CAN: the last program written is call " + std::to_string(call.number) + " (" +
                                 summary.program + ", " + verdictWord(summary.verdict) + ")";
    const std::size_t restart = lastCallFrom(log, program + 1, [&](std::size_t k) {
        return log.calls[k].beganWithClose && summaries[k].verdict == Verdict::succeeded;
    });
    if (summary.verdict == Verdict::failed) {
        text += ": the module holds an unknown part of its writes, and its bus setup stopped the machine";
    } else if (summary.verdict == Verdict::undecided) {
        text += ": the log does not show whether the module holds all of it";
    }
    if (restart != log.calls.size()) {
        text += "; call " + std::to_string(log.calls[restart].number) +
                " (nStartFSM or nStopFSM) started the machine after it" +
                (summary.verdict == Verdict::succeeded ? "" : ", on whatever the module holds");
    } else if (summary.verdict == Verdict::succeeded && summary.program != "Advanced") {
        text += "; the program started the machine itself";
    } else if (summary.program == "Advanced" && summary.verdict != Verdict::failed) {
        text += "; no nStartFSM followed, so the machine stays stopped (the Advanced program leaves it so)";
    } else {
        text += "; no restart followed, so the machine stays stopped";
    }
    return text + "; clocking: " + clockingWords(clockingOfCall(call));
}

std::string linState(const ParsedLog& log, const std::vector<CallSummary>& summaries) {
    const std::size_t program = lastCallFrom(log, 0, [&log](std::size_t k) { return programsLin(log.calls[k]); });
    if (program == log.calls.size()) {
        return "LIN: no trigger program in this log";
    }
    const CallSummary& summary = summaries[program];
    std::string text = "LIN: the last program written is call " + std::to_string(log.calls[program].number) +
                       " (LIN, " + verdictWord(summary.verdict) + ")";
    const std::size_t restart = lastCallFrom(log, program + 1, [&summaries](std::size_t k) {
        return summaries[k].method == "nStartLINFSM" && summaries[k].verdict == Verdict::succeeded;
    });
    if (restart != log.calls.size()) {
        return text + "; call " + std::to_string(log.calls[restart].number) +
               " (nStartLINFSM) restarted its machine after it";
    }
    return text + (summary.verdict == Verdict::succeeded ? "; the program started its machine itself"
                                                         : "; its machine may not run it");
}

}  // namespace

std::string callList(const std::vector<std::size_t>& calls) {
    // Runs of consecutive numbers are shown as "4 to 9".
    struct Part {
        std::string text;
        std::size_t calls;
    };
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (const std::size_t call : calls) {
        if (!runs.empty() && runs.back().second + 1 == call) {
            runs.back().second = call;
        } else {
            runs.emplace_back(call, call);
        }
    }
    std::vector<Part> parts;
    for (const auto& [first, last] : runs) {
        if (last - first + 1 >= kShortestRange) {
            parts.push_back({std::to_string(first) + " to " + std::to_string(last), last - first + 1});
        } else {
            for (std::size_t call = first; call <= last; ++call) {
                parts.push_back({std::to_string(call), 1});
            }
        }
    }
    std::string text = callWord(calls.size()) + " ";
    const std::size_t shown = std::min(parts.size(), kListedRuns);
    std::size_t listed = 0;
    for (std::size_t k = 0; k < shown; ++k) {
        const bool lastOfAll = k + 1 == parts.size();
        text += (k == 0 ? "" : lastOfAll ? " and " : ", ") + parts[k].text;
        listed += parts[k].calls;
    }
    if (shown < parts.size()) {
        text += " and " + std::to_string(calls.size() - listed) + " more";
    }
    return text;
}

LogVerdict judgeLog(const ParsedLog& log, const std::vector<CallSummary>& summaries) {
    LogVerdict verdict;
    verdict.calls = log.calls.size();
    for (std::size_t k = 0; k < log.calls.size(); ++k) {
        if (summaries[k].verdict == Verdict::failed) {
            verdict.failed.push_back(log.calls[k].number);
        } else if (summaries[k].verdict == Verdict::undecided) {
            verdict.undecided.push_back(log.calls[k].number);
        }
    }
    verdict.link = linkWords(log, summaries);
    verdict.statuses = statusWords(log);
    verdict.endState = {canState(log, summaries), linState(log, summaries)};
    return verdict;
}

std::string countsLine(const LogVerdict& verdict) {
    std::string text = std::to_string(verdict.calls) + " " + callWord(verdict.calls) + ": " +
                       std::to_string(verdict.failed.size()) + " failed";
    if (!verdict.failed.empty()) {
        text += " (" + callList(verdict.failed) + ")";
    }
    if (!verdict.undecided.empty()) {
        text += ", " + std::to_string(verdict.undecided.size()) + " that the log cannot decide (" +
                callList(verdict.undecided) + ")";
    }
    return text;
}

}  // namespace zynctl
