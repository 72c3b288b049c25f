// Reading a Vantrel.log back: where calls begin, which one is explained,
// and logs that are cut, failed, or no log at all.
#include <gtest/gtest.h>

#include <random>

#include "module_map/registers.h"
#include "tools/zynctl/explanation.h"
#include "tools/zynctl/log_replay.h"
#include "tools/zynctl/logged_clocking.h"

namespace zynctl {
namespace {

// A Normal trigger program on identifier 0x123, as the library logs it, cut
// to the lines that matter here; CR LF line ends.
const std::string kNormalCall =
    "Entering \r\n"
    "zynConnect(),RetVal = 0\r\n"
    "read,Addr =256 , NB: 1, val: 1\r\n"
    "\t\t\t,Addr =8389184 ,\t NB: 4,\t val: 0\r\n"
    "\t\t\t,Addr =8391840 ,\t NB: 5,\t val: 0\r\n"
    "\t\t\t,Addr =8391600 ,\t NB: 5,\t val: 2\r\n"
    "TRMaskCanFrameDataMR ,Addr =8391080 , NB: 64 , LSB: 255 , MSB: -2147483648\r\n"
    "\t\t\t,Addr =8391080 ,\t NB: 32,\t val: 255\r\n"
    "\t\t\t,Addr =8391112 ,\t NB: 32,\t val: 2147483648\r\n"
    "\t\t\t,Addr =8389184 ,\t NB: 4,\t val: 1\r\n"
    "zynDisconnect(),RetVal = 0\r\n";

const std::string kStartFsm =
    "zynDisconnect(),RetVal = 2\r\n"
    "zynConnect(),RetVal = 0\r\n"
    "\t\t\t,Addr =8389184 ,\t NB: 4,\t val: 0\r\n"
    "\t\t\t,Addr =8389184 ,\t NB: 4,\t val: 1\r\n"
    "zynDisconnect(),RetVal = 0\r\n";

TEST(LogReplay, SplitsCallsAtEntryAndConnectLines) {
    const ParsedLog log = parseLog(kNormalCall + kStartFsm + kNormalCall);
    ASSERT_EQ(log.calls.size(), 3u);  // the restart's leading close begins its call
    EXPECT_TRUE(log.calls[0].entered);
    EXPECT_EQ(log.calls[0].writes.size(), 6u);  // the wide summary line adds no write
    EXPECT_EQ(log.calls[0].reads.size(), 1u);
    EXPECT_EQ(log.calls[1].writes.size(), 2u);
    EXPECT_EQ(log.calls[1].firstLine, 12u);
    EXPECT_FALSE(log.calls[1].entered);
    EXPECT_EQ(log.unrecognisedCount, 0u);

    const CallChoice last = chooseCall(log, std::nullopt);
    ASSERT_NE(last.call, nullptr);
    EXPECT_EQ(last.call->number, 3u);
    EXPECT_EQ(chooseCall(log, 9).call, nullptr);
    EXPECT_EQ(chooseCall(log, 9).error, "the log records calls 1 to 3; there is no call 9");
}

// A catch-all's error line is the last line of its method: it belongs to
// the call before it only when that call can be the method its origin names.
TEST(LogReplay, ErrorLinesGoToTheCallTheirOriginCanName) {
    const auto error = [](const char* origin) {
        return std::string("18-12-2026, 14:07:09 :: ERROR  >>") + origin + "::UnknownError\r\n";
    };
    struct Case {
        std::string log;
        std::size_t calls;
    };
    for (const Case& c :
         {Case{kNormalCall + error("nNormalTriggerCondition"), 1}, Case{kNormalCall + error("nLINTriggerCondition"), 2},
          Case{kNormalCall + error("startFSM"), 2}, Case{kStartFsm + error("startFSM"), 1},
          Case{kStartFsm + error("ConnectToHW"), 2}, Case{"zynConnect(),RetVal = 0\r\n" + error("ConnectToHW"), 1},
          Case{error("nGetNumberOfQuanta"), 1}, Case{kNormalCall + error("someone else"), 2}}) {
        const ParsedLog log = parseLog(c.log);
        EXPECT_EQ(log.calls.size(), c.calls) << c.log;
        EXPECT_EQ(log.calls.back().errors.size(), 1u) << c.log;
    }
}

// The clocking has no log lines: a CAN program's is told from the clocking
// queries before it and from the sync segment its bus setup logged.
TEST(LogReplay, ClockingIsToldFromTheQueriesBeforeAProgram) {
    const auto program = [](int syncSegment) {
        return "Entering \r\nzynConnect(),RetVal = 0\r\n\t\t\t,Addr =8389184 ,\t NB: 4,\t val: 0\r\n"
               "\t\t\t,Addr =8389760 ,\t NB: 8,\t val: " +
               std::to_string(syncSegment) + "\r\n";
    };
    const std::string query = "zynConnect(),RetVal = 0\r\nzynDisconnect(),RetVal = 0\r\n";
    struct Case {
        std::string log;
        const char* words;
    };
    for (const Case& c : {
             Case{program(8),
                  "no clocking query comes before this call in the log, so the library clocked the bus "
                  "at its default of 1000 bit/s (200 quanta per bit); the logged sync segment 8 agrees"},
             Case{program(1), "the logged sync segment 1 shows that this clocking failed (0 quanta per bit)"},
             Case{program(3),
                  "but the logged sync segment 3 shows 80 quanta per bit, a rate of 83333 to 250250 "
                  "bit/s, which does not fit that rate: the log may not begin where the library was "
                  "loaded"},
             Case{program(4), "but the logged sync segment 4 fits no clocking the driver sets up"},
             Case{query + program(2),
                  "not logged; the rate of the clocking query of call 1, which the log does not "
                  "record; the logged sync segment 2 shows 40 quanta per bit, a rate of 250500 "
                  "to 500500 bit/s"},
             Case{"zynConnect(),RetVal = 2\r\n" + program(8),
                  "the library's default of 1000 bit/s, unless call 1 was a clocking query (its rate is not logged)"},
         }) {
        const ParsedLog log = parseLog(c.log);
        const std::string words = clockingWords(clockingOfCall(log.calls.back()));
        EXPECT_NE(words.find(c.words), std::string::npos) << words;
    }
    // The query itself: what the next program's bus setup shows of its rate.
    const ParsedLog log = parseLog(query + program(2));
    EXPECT_EQ(queryShownLater(log, log.calls.front()),
              "the bus setup of call 2 clocks at the rate this query set up: the logged sync segment 2 shows 40 "
              "quanta per bit, a rate of 250500 to 500500 bit/s");
}

TEST(LogReplay, ReplaysWritesIntoTheImageCutToTheirWidth) {
    const RegisterImage image = parseLog(kNormalCall).calls[0].image();
    EXPECT_EQ(image.named(module_map::reg::TriggerFsmControl, 0), 1u);
    EXPECT_EQ(image.named(module_map::reg::TRMaskCanFrameDataMR, 0), 0x80000000000000FFu);
    EXPECT_EQ(image.named(module_map::reg::TPCanOperator, 0), 2u);
    EXPECT_FALSE(image.named(module_map::reg::TPCanOperator, 1));  // the call did not write it

    RegisterImage wide;
    wide.set(0x800CA0, 5, 0xFFFFFFFF);  // -1 as the Logical program writes it
    EXPECT_EQ(wide.named(module_map::reg::TSPhrase0, 0), 31u);
}

TEST(LogReplay, CutLogIsReportedAndItsLastLineNotReplayed) {
    const std::string cut = kNormalCall.substr(0, kNormalCall.find("val: 1\r\nzynDisconnect") + 4);
    const ParsedLog log = parseLog(cut);
    EXPECT_TRUE(log.endsMidLine);
    ASSERT_EQ(log.calls.size(), 1u);
    EXPECT_EQ(log.calls[0].writes.size(), 5u);
    const Json explanation = explainLogCall(log, log.calls[0], "Vantrel.log");
    EXPECT_EQ(explanation["notes"][0],
              "the log ends in the middle of line 10: the file was cut; that line is not replayed");
    ASSERT_EQ(explanation["notes"].size(), 2u);
    EXPECT_EQ(explanation["notes"][1], "the log cannot show: the log ends within the call");
    EXPECT_EQ(explanation["source"]["verdict"], "undecided");
}

TEST(LogReplay, FailedCallsAreExplainedPlainly) {
    // A trigger method whose link did not open, and one that stopped after a
    // failed write (no close line) and logged its catch-all.
    const std::string failed = "Entering \r\nzynConnect(),RetVal = 2\r\n" +
                               kNormalCall.substr(0, kNormalCall.find("zynDisconnect")) +
                               "18-12-2026, 10:00:00 :: ERROR  >>nNormalTriggerCondition::UnknownError\r\n";
    const ParsedLog log = parseLog(failed);
    ASSERT_EQ(log.calls.size(), 2u);
    const Json notOpened = explainLogCall(log, log.calls[0], "Vantrel.log");
    EXPECT_EQ(notOpened["source"]["did"], "the link did not open (connect status 2): nothing reached the module");
    EXPECT_EQ(notOpened["source"]["verdict"], "failed");
    const Json stopped = explainLogCall(log, log.calls[1], "Vantrel.log");
    EXPECT_EQ(stopped["source"]["did"],
              "an unexpected failure (UnknownError at line 13) after 6 writes: the method returned false");
    ASSERT_EQ(stopped["notes"].size(), 1u);
    EXPECT_EQ(stopped["notes"][0], "error line: nNormalTriggerCondition::UnknownError");
    // What the call did not write is unknown, never taken for 0.
    const std::string text = renderText(stopped);
    EXPECT_NE(text.find("not written by this call"), std::string::npos) << text;
}

TEST(LogReplay, TextThatIsNoLogHasNoRecognisedLine) {
    for (const std::string& text :
         {std::string("PK\x03\x04 binary\0\xff", 13), std::string("hello\nworld\n"), std::string()}) {
        const ParsedLog log = parseLog(text);
        EXPECT_EQ(log.recognisedLines, 0u);
        EXPECT_EQ(chooseCall(log, std::nullopt).call, nullptr);
    }
}

TEST(LogReplay, MalformedNumbersAreNotReplayed) {
    const ParsedLog log = parseLog(
        "zynConnect(),RetVal = 0\r\n"
        "\t\t\t,Addr =83x ,\t NB: 4,\t val: 1\r\n"
        "\t\t\t,Addr =8389184 ,\t NB: 4,\t val: 99999999999\r\n"
        "\t\t\t,Addr =8389184 ,\t NB: 4,\t val: 1 trailing\r\n");
    ASSERT_EQ(log.calls.size(), 1u);
    EXPECT_TRUE(log.calls[0].writes.empty());
    EXPECT_EQ(log.unrecognisedCount, 3u);
}

// Whatever a damaged log holds, every call of it is explained in all three
// forms without a throw: bytes flipped, dropped and doubled at random.
TEST(LogReplay, DamagedLogsAreExplainedWithoutFailing) {
    // An error line with bytes that are no UTF-8 text, as a damaged file has.
    const std::string original =
        kNormalCall + kStartFsm + kNormalCall + "01-01-2026, 10:00:00 :: ERROR  >>n\xff::Unknown\xfe\r\n";
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        std::string damaged = original;
        const int edits = std::uniform_int_distribution<int>(1, 12)(random);
        for (int edit = 0; edit < edits && !damaged.empty(); ++edit) {
            const auto at = std::uniform_int_distribution<std::size_t>(0, damaged.size() - 1)(random);
            switch (std::uniform_int_distribution<int>(0, 2)(random)) {
                case 0:
                    damaged[at] = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
                    break;
                case 1:
                    damaged.erase(at, 1);
                    break;
                default:
                    damaged.insert(at, damaged.substr(at, 7));
                    break;
            }
        }
        const ParsedLog log = parseLog(damaged);
        for (const LoggedCall& call : log.calls) {
            EXPECT_NO_THROW({
                const Json explanation = explainLogCall(log, call, "Vantrel.log");
                (void)renderText(explanation);
                (void)renderDot(explanation);
                (void)jsonText(explanation);
            }) << damaged;
        }
    }
}

}  // namespace
}  // namespace zynctl
