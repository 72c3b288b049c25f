// What zynctl makes of each kind of logged call: the method its lines show,
// its result and program, and how a call without a program is explained.
#include <gtest/gtest.h>

#include "tools/zynctl/call_summary.h"
#include "tools/zynctl/explain_command.h"
#include "tools/zynctl/terminal_text.h"

namespace zynctl {
namespace {

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(CallSummary, MethodResultAndProgramFollowTheCallsLines) {
    struct Case {
        const char* lines;
        const char* method;
        const char* result;
        Verdict verdict;
        const char* program;
    };
    const char* const kRestart =
        "zynDisconnect(),RetVal = 2\r\nzynConnect(),RetVal = 0\r\n"
        "\t\t\t,Addr =8389184 ,\t NB: 4,\t val: 0\r\n\t\t\t,Addr =8389184 ,\t NB: 4,\t val: 1\r\n"
        "zynDisconnect(),RetVal = 0\r\n";
    const Case cases[] = {
        {"zynConnect(),RetVal = 0\r\n", "nConnectToHW", "true", Verdict::succeeded, ""},
        {"zynConnect(),RetVal = 2\r\n", "nConnectToHW, or a command whose link did not open", "false or -1",
         Verdict::failed, ""},
        {kRestart, "nStartFSM or nStopFSM", "true", Verdict::succeeded, ""},
        {"zynDisconnect(),RetVal = 2\r\nzynConnect(),RetVal = 2\r\n", "nStartFSM or nStopFSM", "false", Verdict::failed,
         ""},
        {"zynConnect(),RetVal = 0\r\n\t\t\t,Addr =8389188 ,\t NB: 2,\t val: 0\r\n"
         "\t\t\t,Addr =8389196 ,\t NB: 2,\t val: 1\r\n\t\t\t,Addr =8389264 ,\t NB: 2,\t val: 0\r\n"
         "\t\t\t,Addr =8389188 ,\t NB: 2,\t val: 1\r\nzynDisconnect(),RetVal = 0\r\n",
         "nStartLINFSM", "true", Verdict::succeeded, ""},
        {"zynConnect(),RetVal = 0\r\nzynDisconnect(),RetVal = 0\r\n", "nGetNumberOfQuanta", "true", Verdict::succeeded,
         ""},
        {"zynConnect(),RetVal = 0\r\nread,Addr =48 , NB: 16, val: 4242\r\nzynDisconnect(),RetVal = 0\r\n",
         "nReadHardwareInfo", "4242", Verdict::succeeded, ""},
        // A failed read is logged as 0.
        {"zynConnect(),RetVal = 0\r\nread,Addr =48 , NB: 16, val: 0\r\nzynDisconnect(),RetVal = 0\r\n",
         "nReadHardwareInfo", "0, or a failed read", Verdict::undecided, ""},
        {"zynConnect(),RetVal = 0\r\nread,Addr =1136 , NB: 32, val: 376719\r\n"
         "read,Addr =1168 , NB: 16, val: 2\r\nzynDisconnect(),RetVal = 0\r\n",
         "nReadTimerCounterValue", "8590311311", Verdict::succeeded, ""},
        {"Entering \r\nzynConnect(),RetVal = 2\r\n",
         "nNormalTriggerCondition, nLogicalTriggerCondition or nAdvancedTriggerCondition", "false", Verdict::failed,
         ""},
        {"Entering \r\nzynConnect(),RetVal = 0\r\n\t\t\t,Addr =8389184 ,\t NB: 4,\t val: 0\r\n"
         "18-12-2026, 14:07:09 :: ERROR  >>nLogicalTriggerCondition::UnknownError\r\n",
         "nLogicalTriggerCondition", "false", Verdict::failed, "CAN"},
        // An array the library could not take: the error comes before any connect.
        {"Entering \r\n18-12-2026, 14:07:09 :: ERROR  >>nNormalTriggerCondition::UnknownError\r\n",
         "nNormalTriggerCondition", "false", Verdict::failed, ""},
        {"18-12-2026, 14:07:09 :: ERROR  >>nGetNumberOfQuanta::UnknownError\r\n", "nGetNumberOfQuanta", "false",
         Verdict::failed, ""},
    };
    for (const Case& c : cases) {
        const ParsedLog log = parseLog(c.lines);
        ASSERT_EQ(log.calls.size(), 1u) << c.lines;
        const CallSummary summary = summarizeCall(log, log.calls[0]);
        EXPECT_EQ(summary.method, c.method) << c.lines;
        EXPECT_EQ(summary.result, c.result) << c.lines;
        EXPECT_EQ(summary.verdict, c.verdict) << c.lines;
        EXPECT_EQ(summary.program, c.program) << c.lines;
        EXPECT_FALSE(summary.did.empty()) << c.lines;
        if (c.verdict == Verdict::undecided) {
            EXPECT_FALSE(summary.unknown.empty()) << c.lines;
        }
    }
    const ParsedLog noArgument = parseLog(cases[11].lines);
    EXPECT_TRUE(contains(summarizeCall(noArgument, noArgument.calls[0]).did, "could not take an argument"));
}

// Leaving the link open is what nConnectToHW does: no alarm about a failed
// write, and the text says what the call did.
TEST(CallSummary, ConnectCallIsExplainedWithoutAnAlarm) {
    std::string error;
    const std::string text = logCallText("zynConnect(),RetVal = 0\r\n", "Vantrel.log", 1, error);
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_FALSE(contains(text, "did not close the link")) << text;
    EXPECT_TRUE(contains(text, "the call: nConnectToHW (returned true): opened the link and left it open")) << text;

    const std::string failed =
        logCallText("Entering \r\nzynConnect(),RetVal = 0\r\n\t\t\t,Addr =8389184 ,\t NB: 4,\t val: 0\r\n",
                    "Vantrel.log", std::nullopt, error);
    EXPECT_TRUE(contains(failed, "(returned false): it stopped after the CAN bus setup")) << failed;
    EXPECT_TRUE(contains(failed, "a write failed")) << failed;
}

TEST(CallSummary, ControlCharactersOfALogNeverReachTheTerminal) {
    const std::string log =
        "Entering \r\nzynConnect(),RetVal = 0\r\n"
        "18-12-2026, 14:07:09 :: ERROR  >>nNormalTriggerCondition::\x1b]0;owned\x07\x1b[2J\xc2\x9b\x9b"
        "caf\xc3\xa9\r\n";
    std::string error;
    const std::string text = logCallText(log, "Vantrel.log", std::nullopt, error);
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_TRUE(contains(text, "::\\x1b]0;owned\\x07\\x1b[2J\\xc2\\x9b\\x9bcaf\xc3\xa9\n")) << text;
    for (const char c : text) {
        EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << static_cast<int>(c);
    }
    EXPECT_EQ(escapeControls("tab\there\r\x7f"), "tab\\x09here\\x0d\\x7f");
}

TEST(CallSummary, ExplanationForAPageNamesWhatIsMissing) {
    std::string error;
    EXPECT_TRUE(logCallDot("shopping list\n", "notes.txt", std::nullopt, error).empty());
    EXPECT_EQ(error, "notes.txt is not a Vantrel log: none of its 1 lines is a line the library writes");
    EXPECT_TRUE(logCallText("zynConnect(),RetVal = 0\r\n", "Vantrel.log", 2, error).empty());
    EXPECT_EQ(error, "Vantrel.log: the log records calls 1 to 1; there is no call 2");
}

}  // namespace
}  // namespace zynctl
