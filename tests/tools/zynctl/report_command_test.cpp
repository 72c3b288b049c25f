// zynctl report as a user runs it: the logs of the four trigger kinds made
// by the shipped library; a file that is no log, a missing one and a page
// named like the log, each of which leaves every file as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/files/file_contents.h"
#include "tests/support/files/temp_directory.h"
#include "tests/tools/zynctl/module_stack.h"
#include "tests/tools/zynctl/text_count.h"

namespace zynctl_test {
namespace {

bool graphvizInstalled() {
    return std::system("command -v dot >/dev/null 2>&1") == 0;
}

class Report : public testing::Test {
protected:
    Report() { stack.reset(); }

    ModuleStack& stack = ModuleStack::instance();
    test_support::TempDirectory directory{"zynctl-report"};
};

TEST_F(Report, PageOfTheFourTriggerKinds) {
    CanCondition identifier;
    identifier.kind = 2;
    identifier.idEnabled = true;
    identifier.idValue1 = 0x123;
    ASSERT_TRUE(stack.normal(identifier, BusSettings{}));
    CanCondition otherIdentifier = identifier;  // another program, so another picture
    otherIdentifier.idValue1 = 0x456;
    ASSERT_TRUE(stack.logical({otherIdentifier, CanCondition{}, CanCondition{}}, BusSettings{}));
    std::array<AdvancedPhrase, 6> phrases;
    phrases[0].condition = identifier;
    phrases[0].actions = {0, 14, 14};
    ASSERT_TRUE(stack.advanced(phrases, BusSettings{}));
    LinProgram lin;
    lin.timing = {1000, 19200, 13, 2, 40, 100};
    ASSERT_TRUE(stack.lin(lin));

    const std::string page = directory.file("report.html");
    const ProgramRun run = stack.zynctl({"report", "--log", stack.logPath(), "-o", page});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find(page), std::string::npos) << run.out;
    const std::string html = test_support::fileContents(page);
    std::size_t at = 0;
    for (const char* method :
         {"nNormalTriggerCondition", "nLogicalTriggerCondition", "nAdvancedTriggerCondition", "nLINTriggerCondition"}) {
        at = html.find(std::string("</a>: ") + method, at);
        EXPECT_NE(at, std::string::npos) << method;  // each program's heading, in call order
    }
    EXPECT_EQ(count(html, "<section class=\"program\""), 4u);
    EXPECT_EQ(count(html, "<svg"), graphvizInstalled() ? 4u : 0u);
    EXPECT_EQ(count(html, "<tr class=\"call failed\""), 0u);
    // Only the page is left: its temporary file took its name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.path()), {}), 1);
}

TEST_F(Report, ANonLogExitsOneAndLeavesThePageAlone) {
    const std::string notLog = directory.file("notes.txt");
    std::ofstream(notLog) << "Dear support,\nthe trigger never fired.\n";
    const std::string page = directory.file("report.html");
    std::ofstream(page) << "the earlier page";
    struct Case {
        std::string log;
        const char* error;
    };
    for (const Case& c :
         {Case{notLog, "is not a Vantrel log"}, Case{directory.file("missing.log"), "cannot open the log"},
          Case{directory.path().string(), "is a directory, not a log file"}}) {
        const ProgramRun run = stack.zynctl({"report", "--log", c.log, "-o", page});
        EXPECT_EQ(run.exitCode, 1) << c.log;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    const ProgramRun overLog = stack.zynctl({"report", "--log", notLog, "-o", notLog});
    EXPECT_EQ(overLog.exitCode, 1);
    EXPECT_NE(overLog.err.find("would replace the log itself"), std::string::npos) << overLog.err;
    EXPECT_EQ(test_support::fileContents(page), "the earlier page");
    EXPECT_EQ(test_support::fileContents(notLog), "Dear support,\nthe trigger never fired.\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.path()), {}), 2);
    EXPECT_EQ(stack.zynctl({"report", "--log", notLog}).exitCode, 2);  // -o is required
}

}  // namespace
}  // namespace zynctl_test
