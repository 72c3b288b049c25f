#include "vantrel/log/log_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace vantrel {
namespace {

TEST(LogText, NumbersReadAsSignedAndUnsignedDecimals) {
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::uint32_t kMaxUnsigned = std::numeric_limits<std::uint32_t>::max();

    LogText text;
    text << kMin << "|" << std::int32_t{-1} << "|" << std::int32_t{0} << "|" << kMax << "|"
         << kMaxUnsigned << "|" << std::uint32_t{0} << "|" << static_cast<std::uint32_t>(kMin);

    EXPECT_EQ(text.view(), "-2147483648|-1|0|2147483647|4294967295|0|2147483648");
}

TEST(LogText, EmptyTextAndEmptyPiecesStayEmpty) {
    LogText text;
    EXPECT_EQ(text.view(), "");
    text << "" << std::string_view{};
    EXPECT_EQ(text.view(), "");
}

// A text that outgrows the room on the stack moves to the heap whole.
TEST(LogText, TextLongerThanItsInlineRoomKeepsEveryByte) {
    const std::string head(LogText::kInlineCapacity - 3, 'a');
    const std::string tail(LogText::kInlineCapacity, 'b');

    LogText text;
    text << head << std::int32_t{-42} << "xy" << tail << std::uint32_t{7};

    EXPECT_EQ(text.view(), head + "-42xy" + tail + "7");
}

TEST(LogText, TextFillingItsInlineRoomExactlyIsWhole) {
    const std::string full(LogText::kInlineCapacity - 1, 'c');

    LogText text;
    text << full << "d";

    EXPECT_EQ(text.view(), full + "d");
    text << "e";
    EXPECT_EQ(text.view(), full + "de");
}

}  // namespace
}  // namespace vantrel
