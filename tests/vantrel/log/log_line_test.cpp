#include "vantrel/log/log_line.h"

#include <gtest/gtest.h>

#include <ctime>
#include <ostream>
#include <string>

namespace vantrel {
namespace {

std::tm localTimeOf(int day, int month, int year, int hour, int minute, int second) {
    std::tm time{};
    time.tm_mday = day;
    time.tm_mon = month - 1;
    time.tm_year = year - 1900;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    return time;
}

TEST(LogLine, ErrorLineIsStampMarkerOriginSeparatorTextAndCrLf) {
    const std::tm time = localTimeOf(5, 3, 2009, 14, 7, 9);
    EXPECT_EQ(buildLogLine("nNormalTriggerCondition", "UnknownError", LogKind::error, &time).view(),
              "05-03-2009, 14:07:09 :: ERROR  >>nNormalTriggerCondition::UnknownError\r\n");
}

TEST(LogLine, StampPadsDayMonthAndClockToTwoDigits) {
    const std::tm time = localTimeOf(1, 2, 2009, 9, 5, 3);
    EXPECT_EQ(formatTimeStamp(&time).view(), "01-02-2009, 09:05:03 ");
    EXPECT_EQ(buildLogLine("startFSM", "UnknownError", LogKind::error, &time).view(),
              "01-02-2009, 09:05:03 :: ERROR  >>startFSM::UnknownError\r\n");
}

TEST(LogLine, ErrorLineWithoutLocalTimeHasAnEmptyStamp) {
    EXPECT_EQ(formatTimeStamp(nullptr).view(), "");
    EXPECT_EQ(buildLogLine("ConnectToHW", "UnknownError", LogKind::error, nullptr).view(),
              ":: ERROR  >>ConnectToHW::UnknownError\r\n");
}

TEST(LogLine, LinesLongerThanTheRoomOnTheStackAreWholeToo) {
    const std::tm time = localTimeOf(1, 2, 2009, 9, 5, 3);
    const std::string origin(200, 'o');
    const std::string text(300, 't');
    EXPECT_EQ(buildLogLine(origin, text, LogKind::error, &time).view(),
              "01-02-2009, 09:05:03 :: ERROR  >>" + origin + "::" + text + "\r\n");
    EXPECT_EQ(buildLogLine(origin, text, LogKind::plain, &time).view(), text + "\r\n");
}

struct PlainCase {
    const char* text;
    const char* line;

    friend void PrintTo(const PlainCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.text)); }
};

class PlainLine : public testing::TestWithParam<PlainCase> {};

TEST_P(PlainLine, ShowsOnlyItsTextUnchanged) {
    const std::tm time = localTimeOf(1, 2, 2009, 9, 5, 3);
    EXPECT_EQ(buildLogLine("nLINTriggerCondition", GetParam().text, LogKind::plain, &time).view(), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Texts, PlainLine,
                         testing::Values(PlainCase{"Entering ", "Entering \r\n"}, PlainCase{"", "\r\n"},
                                         PlainCase{"\t\t\t,Addr =%d ,\t NB: %d,\t val: %u",
                                                   "\t\t\t,Addr =%d ,\t NB: %d,\t val: %u\r\n"},
                                         PlainCase{"100% done\x7f\xe9", "100% done\x7f\xe9\r\n"}));

}  // namespace
}  // namespace vantrel
