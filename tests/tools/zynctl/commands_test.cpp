// The zynctl program as a user meets it: the bench commands on the simulated
// module, no module at all, and explaining logs that are failed, cut, hold
// several calls or are no log; the SVG picture.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/support/files/file_contents.h"
#include "tests/tools/zynctl/module_stack.h"
#include "tests/zynsim/greeted_link.h"

namespace zynctl_test {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::uint32_t kSerialNumberAddress = 0x30;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The y coordinate of the SVG text element that reads title.
double titleHeight(const std::string& svg, const std::string& title) {
    const std::size_t text = svg.find(">" + title + "</text>");
    if (text == std::string::npos) {
        return -1;
    }
    const std::size_t y = svg.rfind(" y=\"", text);
    return y == std::string::npos ? -1 : std::stod(svg.substr(y + 4));
}

class Commands : public testing::Test {
protected:
    Commands() { stack.reset(); }

    Json explainJson(const std::vector<std::string>& more = {}) {
        std::vector<std::string> arguments{"explain", "--format", "json"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        const ProgramRun run = stack.zynctl(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return run.exitCode == 0 ? Json::parse(run.out) : Json();
    }

    std::string readLog() const { return test_support::fileContents(stack.logPath()); }

    std::string writeFile(const std::string& name, const std::string& text) const {
        std::string path = std::filesystem::path(stack.logPath()).parent_path() / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    bool programNormal() {
        CanCondition condition;
        condition.kind = 2;
        condition.idEnabled = true;
        condition.idValue1 = 0x123;
        return stack.normal(condition, BusSettings{});
    }

    ModuleStack& stack = ModuleStack::instance();
};

TEST_F(Commands, InfoShowsIdentityAndReadOuts) {
    stack.poke(kSerialNumberAddress, 16, 4242);
    const ProgramRun run = stack.zynctl({"info"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(contains(run.out, "serial number: 4242\n")) << run.out;
    for (const char* line : {"hardware revision major: ", "firmware revision minor: ", "timer 1: ", "counter 1: "}) {
        EXPECT_TRUE(contains(run.out, line)) << run.out;
    }
}

TEST_F(Commands, ClockingPrintsWhatTheDriverSetUp) {
    struct Case {
        const char* rate;
        const char* printed;
        std::uint64_t actual;
    };
    // A CAN program sets the clocking up itself, so it comes first.
    ASSERT_TRUE(programNormal());
    for (const Case& c : {Case{"500000", "actual 500000 bit/s, 40 quanta per bit", 500000},
                          Case{"2000000", "actual 1000000 bit/s, 20 quanta per bit", 1000000},
                          Case{"83333", "actual 83333 bit/s, 80 quanta per bit", 83333}}) {
        const ProgramRun run = stack.zynctl({"clocking", c.rate});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(contains(run.out, c.printed)) << run.out;
        EXPECT_EQ(explainJson()["can"]["bus"]["clocking"]["actualBitRate"], c.actual) << c.rate;
    }
    EXPECT_EQ(stack.zynctl({"clocking", "fast"}).exitCode, 2);  // a usage error
}

TEST_F(Commands, StartAndStopBothMachines) {
    ASSERT_TRUE(programNormal());
    LinProgram lin;
    ASSERT_TRUE(stack.lin(lin));
    struct Case {
        std::vector<std::string> arguments;
        const char* side;
        bool running;
        const char* said;
    };
    for (const Case& c : {Case{{"stop"}, "can", false, "CAN trigger state machine stopped\n"},
                          Case{{"start"}, "can", true, "CAN trigger state machine started\n"},
                          Case{{"stop", "--lin"}, "lin", false, "LIN trigger state machine stopped\n"},
                          Case{{"start", "--lin"}, "lin", true, "LIN trigger state machine started\n"}}) {
        const ProgramRun run = stack.zynctl(c.arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.said);
        EXPECT_EQ(explainJson()[c.side]["running"], c.running) << run.out;
    }
}

// An error-information bit that no condition kind writes beside one that a
// kind does: the kind is named, the stray bit is said with the bits the
// programs use.
TEST_F(Commands, ErrorInformationBitOfNoKindIsNamed) {
    CanCondition errorFlag14;
    errorFlag14.kind = 7;
    ASSERT_TRUE(stack.normal(errorFlag14, BusSettings{}));
    constexpr std::uint32_t kErrorInfoMask = 0x800B67;  // TRMaskCanFrameErrorInfoMR[0], 16 bits
    stack.poke(kErrorInfoMask, 16, (1u << 14) | (1u << 1));
    const Json explanation = explainJson();
    const Json& side = explanation["can"];
    EXPECT_EQ(side["phrases"][0]["conditions"][0]["conditions"], Json::parse(R"([{"kind":7,"bit":14}])"));
    ASSERT_EQ(side["unmapped"].size(), 1u) << side["unmapped"].dump();
    EXPECT_EQ(side["unmapped"][0]["register"], "TRMaskCanFrameErrorInfoMR");
    EXPECT_EQ(side["unmapped"][0]["reason"], "the Normal program sets one of the bits 14, 3, 5, 0, 2, 6");
}

// A CAN program after a LIN one clears the LIN conditions and stop action in
// its bus setup: what is left is said as such, not taken for a foreign value.
TEST_F(Commands, LinProgramClearedByALaterCanProgram) {
    LinProgram lin;
    ASSERT_TRUE(stack.lin(lin));
    ASSERT_TRUE(programNormal());
    const Json explanation = explainJson();
    const Json& side = explanation["lin"];
    EXPECT_EQ(side["clearedByCanBusSetup"], true);
    EXPECT_EQ(side["unmapped"], Json::array());
    EXPECT_EQ(side["phrases"][0]["conditions"], Json::array());
    EXPECT_EQ(side["phrases"][0]["actions"], Json::parse(R"([{"action":"fire"}])"));
}

// A reply fault makes the next read fail for a definite reason, which zynctl
// names with the field it was reading.
TEST_F(Commands, AFailedReadSaysWhy) {
    struct Case {
        const char* fault;
        const char* reason;
    };
    for (const Case& c : {Case{R"({"cmd":"wrong-tag","byte":17})", "reply byte with a wrong sequence tag"},
                          Case{R"({"cmd":"wrong-echo","field":2})", "echo of the request did not match"},
                          Case{R"({"cmd":"short-reply","bytes":1})", "reply shorter than expected"}}) {
        stack.control(c.fault);
        const ProgramRun run = stack.zynctl({"info"});
        EXPECT_EQ(run.exitCode, 1) << c.fault;
        EXPECT_TRUE(contains(run.out, "serial number: read failed (HardwareSerialNum)\nhardware revision major: "))
            << run.out;
        EXPECT_EQ(run.err, std::string("zynctl: reading HardwareSerialNum[0] failed: ") + c.reason + "\n");
    }
    // explain goes on past a failed read and says why beside its note.
    stack.control(R"({"cmd":"wrong-tag","byte":17})");
    const ProgramRun run = stack.zynctl({"explain", "--format", "json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Json explained = Json::parse(run.out);
    EXPECT_EQ(explained["source"]["failedReads"], 1);
    EXPECT_EQ(explained["notes"][0], "1 read failed; that register shows as unknown");
    EXPECT_EQ(run.err.rfind("zynctl: reading ", 0), 0u) << run.err;
    EXPECT_TRUE(contains(run.err, "[0] failed: reply byte with a wrong sequence tag\n")) << run.err;
}

TEST_F(Commands, NoModuleNamesTheTransportTried) {
    const std::string module = std::getenv("ZYN_SIMULATOR");
    const std::string missing = module + ".missing";
    ::setenv("ZYN_SIMULATOR", missing.c_str(), 1);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"explain"}, {"info"}, {"clocking", "500000"}, {"start"}, {"stop", "--lin"}}) {
        const ProgramRun run = stack.zynctl(arguments);
        EXPECT_EQ(run.exitCode, 1) << arguments[0];
        EXPECT_EQ(run.err, "zynctl: no ZYN module: the simulated module at " + missing +
                               " (ZYN_SIMULATOR) did not answer or did not let the link in; ZYN_DEBUG=1 says why\n");
    }
    ::setenv("ZYN_SIMULATOR", module.c_str(), 1);
}

// The simulated module serves one client at a time: with another program
// holding its link, zynctl says so instead of "did not answer".
TEST_F(Commands, AModuleHeldByAnotherProgramIsSaidSoPlainly) {
    const std::string module = std::getenv("ZYN_SIMULATOR");
    const zynsim::UniqueFd holder = zynsim_test::greetedLink(module);
    ASSERT_TRUE(holder.valid());
    const ProgramRun run = stack.zynctl({"info"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "zynctl: the simulated module at " + module +
                           " (ZYN_SIMULATOR) is held by another program: it serves one client at a time, as a "
                           "chip does; close that program's link and try again\n");
}

TEST_F(Commands, LogOfAFailedWriteSaysWhatItCannotShow) {
    // The link drops in the middle of the bus setup: every later write fails
    // and the program returns false with the link still open.
    stack.control(R"({"cmd":"drop-after","requests":20})");
    ASSERT_FALSE(programNormal());
    const ProgramRun run = stack.zynctl({"explain", "--log", stack.logPath()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(contains(run.out, ": CAN trigger program\n")) << run.out;
    EXPECT_TRUE(contains(run.out, "(returned false): it stopped after the CAN bus setup (ending at line ")) << run.out;
    EXPECT_TRUE(contains(run.out, "a write failed (the link dropped, or the module did not take it)")) << run.out;
    // The clocking failed with the link: the bus setup shows 0 quanta.
    EXPECT_TRUE(contains(run.out, "the logged sync segment 1 shows that this clocking failed")) << run.out;
    EXPECT_TRUE(contains(run.out, "not written by this call (the log cannot show them):\n")) << run.out;
    EXPECT_TRUE(contains(run.out, "\n    TSPhrase0[0]\n")) << run.out;
}

TEST_F(Commands, LogWithTwoCallsExplainsTheLastOrTheChosenOne) {
    ASSERT_TRUE(programNormal());
    LinProgram lin;
    ASSERT_TRUE(stack.lin(lin));
    ASSERT_TRUE(stack.startFsm());
    EXPECT_EQ(explainJson({"--log", stack.logPath()})["source"]["program"], "LIN");
    const Json first = explainJson({"--log", stack.logPath(), "--call", "1"});
    EXPECT_EQ(first["source"]["program"], "Normal");
    EXPECT_TRUE(first["lin"].is_null());
    // A device command's call shows its writes as they are.
    const ProgramRun restart = stack.zynctl({"explain", "--log", stack.logPath(), "--call", "3"});
    EXPECT_TRUE(contains(restart.out, ": TriggerFsmControl[0] = 0 (4 bits)\n")) << restart.out;
    EXPECT_TRUE(contains(restart.out, ": TriggerFsmControl[0] = 1 (4 bits)\n")) << restart.out;

    const ProgramRun beyond = stack.zynctl({"explain", "--log", stack.logPath(), "--call", "4"});
    EXPECT_EQ(beyond.exitCode, 1);
    EXPECT_EQ(beyond.err, "zynctl: " + stack.logPath() + ": the log records calls 1 to 3; there is no call 4\n");
}

TEST_F(Commands, CutLogIsExplainedUpToTheCut) {
    ASSERT_TRUE(programNormal());
    const std::string log = readLog();
    const std::string cut = writeFile("cut.log", log.substr(0, log.size() / 2 + 3));
    const Json explanation = explainJson({"--log", cut});
    ASSERT_FALSE(explanation["notes"].empty());
    EXPECT_TRUE(contains(explanation["notes"][0].get<std::string>(), "the file was cut"));
    EXPECT_FALSE(explanation["can"]["unknown"].empty());
}

TEST_F(Commands, WhatIsNoLogIsRefusedClearly) {
    const std::string notALog = writeFile("notes.txt", "shopping list\r\nmilk\r\n");
    const ProgramRun refused = stack.zynctl({"explain", "--log", notALog});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err,
              "zynctl: " + notALog + " is not a Vantrel log: none of its 2 lines is a line the library writes\n");
    // A relative name that does not exist: the system's reason, and where the library logs.
    const ProgramRun missing = stack.zynctl({"explain", "--log", "Vantrel.log.gone"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err,
              "zynctl: cannot open the log Vantrel.log.gone: No such file or directory (the "
              "library writes its log to " +
                  stack.logPath() + ")\n");
    EXPECT_EQ(stack.zynctl({"explain", "--call", "2"}).exitCode, 2);  // --call needs --log
}

// Neither a FIFO without a writer nor a device that never ends holds zynctl:
// only a regular file is read.
TEST_F(Commands, LogThatIsNoRegularFileIsRefusedAtOnce) {
    const std::string directory = std::filesystem::path(stack.logPath()).parent_path();
    const std::string fifo = directory + "/log.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        const char* kind;
    };
    for (const Case& c : {Case{fifo, "a FIFO"}, Case{"/dev/zero", "a device"}, Case{directory, "a directory"}}) {
        for (const char* command : {"explain", "calls"}) {
            const ProgramRun run = stack.zynctl({command, "--log", c.path});
            EXPECT_EQ(run.exitCode, 1) << command << ' ' << c.path;
            EXPECT_EQ(run.err, "zynctl: " + c.path + " is " + c.kind + ", not a log file\n") << command;
        }
    }
    std::filesystem::remove(fifo);
}

TEST_F(Commands, CommandLineMistakesAreUsageErrorsThatSayWhy) {
    struct Case {
        std::vector<std::string> arguments;
        const char* said;
    };
    const std::string log = writeFile("some.log", "zynConnect(),RetVal = 0\r\n");
    for (const Case& c : {
             Case{{"explian"}, "zynctl: unknown command 'explian'\nzynctl: 'explian': did you mean 'explain'?\n"},
             Case{{"explain", "--lgo", log}, "zynctl: '--lgo': did you mean '--log'?\n"},
             Case{{"explain", "--svg", ""}, "zynctl: --svg: needs a file name, not an empty one\n"},
             Case{{"calls", "--log", ""}, "zynctl: --log: needs a file name, not an empty one\n"},
             Case{{"explain", "--log", log, "--call", "0"},
                  "zynctl: --call: the call number must be a whole number from 1 to 18446744073709551615, "
                  "not '0'\n"},
             Case{{"explain", "--log", log, "--call", "2.5"}, "a whole number from 1 to"},
             Case{{"calls"}, "zynctl: --log is required\n"},
         }) {
        const ProgramRun run = stack.zynctl(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments[0];
        EXPECT_TRUE(contains(run.err, c.said)) << run.err;
        EXPECT_TRUE(run.err.starts_with("zynctl: ")) << run.err;
    }
    const ProgramRun version = stack.zynctl({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.starts_with("zynctl ")) << version.out;
}

TEST_F(Commands, CallsListsEveryCallWithItsMethodAndProgram) {
    ASSERT_TRUE(programNormal());
    LinProgram lin;
    ASSERT_TRUE(stack.lin(lin));
    ASSERT_TRUE(stack.startFsm());
    const ProgramRun run = stack.zynctl({"calls", "--log", stack.logPath()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::istringstream lines(run.out);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(lines, line) && !line.starts_with("verdict: ");) {
        std::istringstream words(line);
        rows.emplace_back(std::istream_iterator<std::string>(words), std::istream_iterator<std::string>());
    }
    ASSERT_EQ(rows.size(), 4u) << run.out;
    EXPECT_EQ(rows[0].front(), "call");
    const std::vector<std::vector<std::string>> expected{
        {"1", "1", "nNormalTriggerCondition", "true", "Normal"},
        {"2", rows[2][1], "nLINTriggerCondition", "true", "LIN"},
        {"3", rows[3][1], "nStartFSM", "or", "nStopFSM", "true", "none"},
    };
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(rows[k + 1], expected[k]) << run.out;
    }
    EXPECT_TRUE(contains(run.out, "\nverdict: 3 calls: 0 failed; the link opened in every call that connected\n"))
        << run.out;
    // The numbers are those explain --call takes.
    EXPECT_EQ(explainJson({"--log", stack.logPath(), "--call", "2"})["source"]["program"], "LIN");
}

// A long condition is broken into short lines, so that its box stays narrow
// and inside its cluster, also on a phrase that stays in its state.
TEST_F(Commands, PictureBreaksLongConditionsIntoShortLines) {
    CanCondition condition;
    condition.kind = 5;
    condition.idEnabled = true;
    condition.idValue1 = 0x123;
    condition.dataValue1 = {1, 2, 3, 4, 5, 6, 7, 8};
    condition.dataMask = {255, 255, 255, 255, 255, 255, 255, 255};
    ASSERT_TRUE(stack.normal(condition, BusSettings{}));
    const ProgramRun dot = stack.zynctl({"explain", "--format", "dot"});
    ASSERT_EQ(dot.exitCode, 0) << dot.err;
    const std::size_t box = dot.out.find("phrase 0: ");
    ASSERT_NE(box, std::string::npos) << dot.out;
    const std::string label = dot.out.substr(box, dot.out.find('"', box) - box);
    EXPECT_TRUE(contains(label, "\\n")) << label;
    std::size_t lineStart = 0;
    for (std::size_t end = label.find("\\n"); lineStart < label.size();
         lineStart = end + 2, end = label.find("\\n", lineStart)) {
        const std::size_t length = (end == std::string::npos ? label.size() : end) - lineStart;
        EXPECT_LE(length, 48u) << label;
        if (end == std::string::npos) {
            break;
        }
    }
}

// The slots an Advanced program leaves unused are no phantom state in the
// picture, unless asked for.
TEST_F(Commands, PictureDrawsUnusedSlotsOnlyWhenAsked) {
    std::array<AdvancedPhrase, 6> phrases;
    phrases[0].condition.kind = 2;
    phrases[0].condition.idEnabled = true;
    phrases[0].condition.idValue1 = 0x123;
    phrases[0].actions = {0, 14, 14};
    ASSERT_TRUE(stack.advanced(phrases, BusSettings{}));
    const ProgramRun plain = stack.zynctl({"explain", "--format", "dot"});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_FALSE(contains(plain.out, "can_state2")) << plain.out;
    EXPECT_FALSE(contains(plain.out, "no condition enabled")) << plain.out;
    EXPECT_TRUE(contains(plain.out, "can_start -> can_state0;")) << plain.out;
    const ProgramRun all = stack.zynctl({"explain", "--format", "dot", "--all-slots"});
    ASSERT_EQ(all.exitCode, 0) << all.err;
    EXPECT_TRUE(contains(all.out, "can_state2 [label=\"state 2\", style=dashed]")) << all.out;
    EXPECT_TRUE(contains(all.out, "phrase 4: no condition enabled")) << all.out;
}

TEST_F(Commands, SvgIsDrawnByGraphviz) {
    if (std::system("command -v dot >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "Graphviz is not installed";
    }
    LinProgram lin;
    ASSERT_TRUE(stack.lin(lin));
    ASSERT_TRUE(programNormal());
    const std::string svg = writeFile("program.svg", "");
    const ProgramRun run = stack.zynctl({"explain", "--svg", svg});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string picture = test_support::fileContents(svg);
    EXPECT_TRUE(contains(picture, "<svg")) << picture.substr(0, 200);
    EXPECT_TRUE(contains(picture, "identifier = 0x123"));
    // CAN above LIN, as the text has them: SVG's y grows downwards.
    EXPECT_LT(titleHeight(picture, "CAN"), titleHeight(picture, "LIN")) << picture;
}

}  // namespace
}  // namespace zynctl_test
