#include "vantrel/log/log_text.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace vantrel {
namespace {

TEST(LogText, NumbersReadAsSignedAndUnsignedDecimals) {
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::uint32_t kMaxUnsigned = std::numeric_limits<std::uint32_t>::max();

    LogText text;
    text << kMin << "|" << std::int32_t{-1} << "|" << std::int32_t{0} << "|" << kMax << "|" << kMaxUnsigned << "|"
         << std::uint32_t{0} << "|" << static_cast<std::uint32_t>(kMin);

    EXPECT_EQ(text.view(), "-2147483648|-1|0|2147483647|4294967295|0|2147483648");
}

// The digits are counted before they are written: every count from one to
// ten, on both sides of each power of ten, against the standard library.
TEST(LogText, NumbersAroundEveryPowerOfTenMatchToChars) {
    std::vector<std::uint32_t> values;
    for (std::uint32_t n = 0; n < 1000; ++n) {
        values.push_back(n);
    }
    for (std::uint64_t power = 10; power <= std::numeric_limits<std::uint32_t>::max(); power *= 10) {
        for (const std::uint64_t near : {power - 1, power, power + 1}) {
            values.push_back(static_cast<std::uint32_t>(near));
        }
    }
    // Every digit in every place, through the four-digit and two-digit steps.
    for (const std::uint32_t mixed : {1234567890u, 987654321u, 12345678u, 8765432u, 100020003u, 20001u}) {
        values.push_back(mixed);
    }
    values.push_back(std::numeric_limits<std::uint32_t>::max());
    for (const std::uint32_t value : values) {
        for (const bool asSigned : {false, true}) {
            std::array<char, LogText::kLongestNumber> expected{};
            LogText text;
            if (asSigned) {
                const auto number = static_cast<std::int32_t>(value);
                text << number;
                const auto result = std::to_chars(expected.data(), expected.data() + expected.size(), number);
                EXPECT_EQ(text.view(), std::string_view(expected.data(), result.ptr)) << number;
            } else {
                text << value;
                const auto result = std::to_chars(expected.data(), expected.data() + expected.size(), value);
                EXPECT_EQ(text.view(), std::string_view(expected.data(), result.ptr)) << value;
            }
        }
    }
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

// append checks the room once for the whole line: with room, with too
// little room for its longest form, and after the text has spilled, it gives
// what << piece by piece gives.
TEST(LogText, AppendGivesTheBytesOfPieceByPiece) {
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    for (const std::size_t head : {std::size_t{0}, LogText::kInlineCapacity - 20, LogText::kInlineCapacity + 5}) {
        const std::string start(head, 'h');
        LogText appended;
        appended << start;
        appended.append(std::string_view("a="), kMin, std::string_view(" b="), std::uint32_t{4294967295u},
                        std::string_view("."));
        LogText pieces;
        pieces << start << "a=" << kMin << " b=" << std::uint32_t{4294967295u} << ".";
        EXPECT_EQ(appended.view(), pieces.view()) << head;
        EXPECT_EQ(appended.view(), start + "a=-2147483648 b=4294967295.");
    }
}

}  // namespace
}  // namespace vantrel
