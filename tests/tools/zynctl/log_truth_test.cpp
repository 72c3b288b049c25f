// The field cases of log_cases.cpp, each played on the shipped library
// against zynsim with its faults: every call the log records is found where
// the Java side made it, and `zynctl calls`, the report page and the
// explanation give the result the Java side got, or say that the log cannot
// tell where the case says the log does not decide it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/support/files/file_contents.h"
#include "tests/support/files/temp_directory.h"
#include "tests/support/process/program_run.h"
#include "tests/tools/zynctl/log_cases.h"
#include "tools/zynctl/call_summary.h"
#include "tools/zynctl/log_report.h"

namespace zynctl_test {
namespace {

using zynctl::CallSummary;
using zynctl::Verdict;

bool failure(const std::string& result) {
    return result == "false" || result == "-1";
}

bool contains(const std::vector<std::string>& values, const std::string& value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// The methods that open the link first, which a lone failed connect may be.
constexpr std::array kConnectFirst{"nConnectToHW", "nGetNumberOfQuanta", "nStartLINFSM", "nReadTimerCounterValue",
                                   "nReadHardwareInfo"};

// zynctl's words for the method name the Java one.
bool namesMethod(const std::string& words, const std::string& method) {
    if (words.find(method) != std::string::npos) {
        return true;
    }
    return words.find("a command whose link did not open") != std::string::npos &&
           std::find(kConnectFirst.begin(), kConnectFirst.end(), method) != kConnectFirst.end();
}

zynctl::SvgDrawing noPicture(const std::string&) {
    return {{}, "not drawn here", true};
}

struct PlayedLog {
    std::string text;
    std::vector<PlayedCall> calls;
};

// A case whose fault came too late for the driver (its exit status 3) is
// played again.
constexpr int kFaultTooLate = 3;
constexpr int kPlays = 3;

PlayedLog play(const std::string& name) {
    const test_support::TempDirectory directory("zynctl-field-case");
    test_support::ProgramRun run;
    for (int round = 0; round < kPlays; ++round) {
        run = test_support::runProgram(ZYNCTL_LOG_CASE, {name, directory.path().string()});
        if (run.exitCode != kFaultTooLate) {
            break;
        }
    }
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return {test_support::fileContents(directory.path() / (name + ".log")),
            parsePlayedCalls(test_support::fileContents(directory.path() / (name + ".calls")))};
}

// Error lines carry the time they were written.
std::string withoutStamps(const std::string& log) {
    static const std::regex stamp("[0-9]{2}-[0-9]{2}-[0-9]{4}, [0-9]{2}:[0-9]{2}:[0-9]{2} :: ERROR");
    return std::regex_replace(log, stamp, ":: ERROR");
}

// The result column of `zynctl calls`, by the place of its heading.
std::vector<std::string> listedResults(const std::string& listing) {
    std::istringstream lines(listing);
    std::string header;
    std::getline(lines, header);
    const std::size_t from = header.find(" result ") + 1;
    const std::size_t to = header.find(" trigger program");
    std::vector<std::string> results;
    for (std::string line; std::getline(lines, line) && !line.starts_with("verdict: ");) {
        std::string result = line.substr(from, to - from);
        result.erase(result.find_last_not_of(' ') + 1);
        results.push_back(result);
    }
    return results;
}

class FieldCase : public testing::TestWithParam<std::string> {};

TEST_P(FieldCase, EveryViewGivesTheJavaResultOrSaysTheLogCannotTell) {
    const LogCase& played = *findLogCase(GetParam());
    const PlayedLog log = play(played.name);
    std::vector<const Step*> steps;
    for (const Step& step : played.steps) {
        if (!methodName(step.call).empty()) {
            steps.push_back(&step);
        }
    }
    // The table says what the library returns to Java.
    ASSERT_EQ(log.calls.size(), steps.size()) << played.story;
    for (std::size_t k = 0; k < steps.size(); ++k) {
        EXPECT_EQ(log.calls[k].method, methodName(steps[k]->call)) << k;
        if (steps[k]->result == "value") {
            EXPECT_FALSE(failure(log.calls[k].result)) << "call " << k << ": " << log.calls[k].result;
        } else {
            EXPECT_EQ(log.calls[k].result, steps[k]->result) << "call " << k << " " << log.calls[k].method;
        }
    }

    // A case kept among the test logs is what the library logs today.
    const std::filesystem::path kept = std::filesystem::path(ZYNCTL_LOGS_DIR) / (played.name + ".log");
    if (std::filesystem::exists(kept)) {
        EXPECT_EQ(withoutStamps(test_support::fileContents(kept)), withoutStamps(log.text)) << kept;
        EXPECT_EQ(test_support::fileContents(kept.string().substr(0, kept.string().size() - 4) + ".calls"),
                  playedCallsText(log.calls));
    }

    const zynctl::ParsedLog parsed = zynctl::parseLog(log.text);
    const zynctl::ReportBuild report = zynctl::buildLogReport(parsed, {"Vantrel.log", 0, "now"}, noPicture);
    ASSERT_EQ(report.error, "");
    const test_support::TempDirectory directory("zynctl-field-calls");
    const std::string logFile = directory.file("Vantrel.log");
    std::ofstream(logFile, std::ios::binary) << log.text;
    const test_support::ProgramRun listing = test_support::runProgram(ZYNCTL_PROGRAM, {"calls", "--log", logFile});
    ASSERT_EQ(listing.exitCode, 0) << listing.err;
    const std::vector<std::string> listed = listedResults(listing.out);
    ASSERT_EQ(listed.size(), parsed.calls.size()) << listing.out;

    std::size_t found = 0;
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const PlayedCall& java = log.calls[k];
        if (java.lines == 0) {
            continue;
        }
        // A close the log cannot place stays with the call before it.
        const auto at = std::find_if(parsed.calls.begin(), parsed.calls.end(), [&](const zynctl::LoggedCall& call) {
            return call.firstLine == java.firstLine || (call.firstLine == java.firstLine + 1 && call.number > 1 &&
                                                        parsed.calls[call.number - 2].closeUndecided);
        });
        ASSERT_NE(at, parsed.calls.end()) << java.method << " at line " << java.firstLine;
        ++found;
        const CallSummary summary = zynctl::summarizeCall(parsed, *at);
        const std::string where = java.method + " (Java " + java.result + ") at line " +
                                  std::to_string(java.firstLine) + ": zynctl says " + summary.method + ", " +
                                  summary.result;
        EXPECT_TRUE(namesMethod(summary.method, java.method)) << where;
        EXPECT_TRUE(contains(summary.results, java.result)) << where;
        if (steps[k]->logged == Logged::decides) {
            EXPECT_EQ(summary.verdict, failure(java.result) ? Verdict::failed : Verdict::succeeded) << where;
        } else {
            EXPECT_EQ(summary.verdict, Verdict::undecided) << where;
            EXPECT_NE(summary.unknown, "") << where;
        }
        // One verdict: the page and `calls` say the same.
        const zynctl::ReportedCall& row = report.report.calls[at->number - 1];
        EXPECT_EQ(row.verdict, summary.verdict) << where;
        EXPECT_EQ(listed[at->number - 1], summary.result) << where;
    }
    EXPECT_EQ(found, parsed.calls.size()) << "zynctl sees calls the Java side did not make";
}

std::vector<std::string> caseNames() {
    std::vector<std::string> names;
    for (const LogCase& played : logCases()) {
        names.push_back(played.name);
    }
    return names;
}

INSTANTIATE_TEST_SUITE_P(Played, FieldCase, testing::ValuesIn(caseNames()),
                         [](const testing::TestParamInfo<std::string>& played) {
                             std::string name = played.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// The restart's catch-all as the library logs it after a failed Normal
// program: the close of the link the program left open, the connect, a
// write, the session's close, the error line. Both calls failed, and every
// view says so.
TEST(FieldLog, FailedRestartAfterAFailedProgram) {
    const PlayedLog played = play("normal-fails-in-writes");
    ASSERT_GE(played.calls.size(), 2u);
    const std::size_t restart = played.calls[1].firstLine;
    std::string text;
    std::istringstream lines(played.text);
    std::size_t number = 0;
    for (std::string line; ++number < restart && std::getline(lines, line);) {
        text += line + "\n";
    }
    text +=
        "zynDisconnect(),RetVal = 0\r\nzynConnect(),RetVal = 0\r\n\t\t\t,Addr =8389184 ,\t NB: 4,\t val: 0\r\n"
        "zynDisconnect(),RetVal = 0\r\n03-01-2027, 02:50:22 :: ERROR  >>startFSM::UnknownError\r\n";
    const zynctl::ParsedLog log = zynctl::parseLog(text);
    ASSERT_EQ(log.calls.size(), 2u);
    const CallSummary program = zynctl::summarizeCall(log, log.calls[0]);
    const CallSummary restartCall = zynctl::summarizeCall(log, log.calls[1]);
    EXPECT_EQ(program.verdict, Verdict::failed);
    EXPECT_EQ(program.method, "nNormalTriggerCondition");
    EXPECT_EQ(log.calls[1].firstLine, restart);
    EXPECT_EQ(restartCall.method, "nStartFSM, nStopFSM or nStartLINFSM");
    EXPECT_EQ(restartCall.result, "false");
    EXPECT_EQ(restartCall.verdict, Verdict::failed);
    const zynctl::ReportBuild report = zynctl::buildLogReport(log, {"Vantrel.log", 0, "now"}, noPicture);
    EXPECT_EQ(report.report.verdict.failed, (std::vector<std::size_t>{1, 2}));
}

}  // namespace
}  // namespace zynctl_test
