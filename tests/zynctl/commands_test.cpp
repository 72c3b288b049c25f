// The zynctl program as a user meets it: the bench commands on the simulated
// module, no module at all, and explaining logs that are failed, cut, hold
// several calls or are no log; the SVG picture.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/file_contents.h"
#include "tests/zynctl/module_stack.h"
#include "tests/zynsim/greeted_link.h"

namespace zynctl_test {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::uint32_t kSerialNumberAddress = 0x30;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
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

    std::string readLog() const {
        return test_support::fileContents(stack.logPath());
    }

    std::string writeFile(const std::string& name, const std::string& text) const {
        const std::string path = std::filesystem::path(stack.logPath()).parent_path() / name;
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
    };
    for (const Case& c : {Case{{"stop"}, "can", false}, Case{{"start"}, "can", true},
                          Case{{"stop", "--lin"}, "lin", false}, Case{{"start", "--lin"}, "lin", true}}) {
        const ProgramRun run = stack.zynctl(c.arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(explainJson()[c.side]["running"], c.running) << run.out;
    }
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

TEST_F(Commands, NoModuleNamesTheTransportTried) {
    const std::string module = std::getenv("ZYN_SIMULATOR");
    const std::string missing = module + ".missing";
    ::setenv("ZYN_SIMULATOR", missing.c_str(), 1);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"explain"}, {"info"}, {"clocking", "500000"}, {"start"}, {"stop", "--lin"}}) {
        const ProgramRun run = stack.zynctl(arguments);
        EXPECT_EQ(run.exitCode, 1) << arguments[0];
        EXPECT_EQ(run.err, "zynctl: no ZYN module: the simulated module at " + missing +
                               " (ZYN_SIMULATOR) did not answer\n");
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
    EXPECT_TRUE(contains(run.out, "note: the call did not close the link: a write failed")) << run.out;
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
    EXPECT_EQ(refused.err, "zynctl: " + notALog + " is not a Vantrel log: none of its 2 lines is a line the library writes\n");
    const ProgramRun missing = stack.zynctl({"explain", "--log", notALog + ".gone"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "zynctl: cannot open the log " + notALog + ".gone\n");
    EXPECT_EQ(stack.zynctl({"explain", "--call", "2"}).exitCode, 2);  // --call needs --log
}

TEST_F(Commands, SvgIsDrawnByGraphviz) {
    if (std::system("command -v dot >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "Graphviz is not installed";
    }
    ASSERT_TRUE(programNormal());
    const std::string svg = writeFile("program.svg", "");
    const ProgramRun run = stack.zynctl({"explain", "--svg", svg});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string picture = test_support::fileContents(svg);
    EXPECT_TRUE(contains(picture, "<svg")) << picture.substr(0, 200);
    EXPECT_TRUE(contains(picture, "identifier = 0x123 (operator 1)"));
}

}  // namespace
}  // namespace zynctl_test
