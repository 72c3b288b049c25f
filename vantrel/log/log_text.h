// The text of a log line, built in place from literal pieces and decimal
// numbers. A line of ordinary length never touches the heap; a longer one
// moves there whole, so nothing is ever cut.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace vantrel {

class LogText {
public:
    // Well above the longest line the library writes: an error line with its
    // time stamp, or a register summary with the register's name.
    static constexpr std::size_t kInlineCapacity = 256;

    // Provided rather than defaulted: a defaulted one would have LogText()
    // (value-initialisation, as every line is begun) clear the whole buffer.
    LogText() noexcept {}  // NOLINT(modernize-use-equals-default): see above
    LogText(const LogText& other);
    LogText& operator=(const LogText& other);
    ~LogText() = default;

    // Inline, so that a literal piece is copied by a move of known size.
    LogText& operator<<(std::string_view piece) {
        if (piece.size() <= roomLeft()) {
            piece.copy(inline_.data() + length_, piece.size());
            length_ += piece.size();
            return *this;
        }
        return spill(piece);
    }
    // Signed decimal, as the C conversion %d shows it.
    LogText& operator<<(std::int32_t number) {
        if (roomLeft() >= kLongestNumber) [[likely]] {
            length_ += writeDecimal(inline_.data() + length_, number);
            return *this;
        }
        return spillDecimal(number);
    }
    // Unsigned decimal of the 32-bit value, as the C conversion %u shows it.
    LogText& operator<<(std::uint32_t number) {
        if (roomLeft() >= kLongestNumber) [[likely]] {
            length_ += writeDecimal(inline_.data() + length_, number);
            return *this;
        }
        return spillDecimal(number);
    }

    // The pieces (texts and numbers) in turn, the same bytes as << with each.
    // When the longest the pieces can be fits the room left, that is looked
    // at once for the whole line and the bytes go in through a local cursor;
    // otherwise piece by piece. Always inline: the literal pieces' lengths
    // are then constants, and each goes in as a store of known size.
    template <typename... Pieces>
    [[gnu::always_inline]] LogText& append(const Pieces&... pieces) {
        if ((longestOf(pieces) + ...) <= roomLeft()) [[likely]] {
            char* at = inline_.data() + length_;
            ((at = putUnchecked(at, pieces)), ...);
            length_ = static_cast<std::size_t>(at - inline_.data());
            return *this;
        }
        return appendPieceByPiece(pieces...);
    }

    [[nodiscard]] std::string_view view() const noexcept {
        return isSpilled_ ? std::string_view(spilled_) : std::string_view(inline_.data(), length_);
    }

    static constexpr std::uint32_t kTen = 10;
    static constexpr std::uint32_t kHundred = 100;

    // "-2147483648" and "4294967295" are the longest numbers.
    static constexpr std::size_t kLongestNumber = std::numeric_limits<std::int32_t>::digits10 + 2;

    // The decimal digits of number at out, which has room for
    // kLongestNumber bytes; returns how many were written. The same digits
    // as std::to_chars. A single digit, the commonest number in a line (a
    // bit count, a flag), is written here without a call.
    static std::size_t writeDecimal(char* out, std::uint32_t number) noexcept {
        if (number < kTen) {
            out[0] = static_cast<char>('0' + number);
            return 1;
        }
        return writeDigits(out, number);
    }
    static std::size_t writeDecimal(char* out, std::int32_t number) noexcept {
        if (number >= 0) {
            return writeDecimal(out, static_cast<std::uint32_t>(number));
        }
        return writeDigits(out, number);
    }

private:
    // Any number: the count found first, then four digits a turn and two at
    // a time from a table.
    static std::size_t writeDigits(char* out, std::uint32_t number) noexcept;
    static std::size_t writeDigits(char* out, std::int32_t number) noexcept;

    // Bytes the inline buffer still takes; none once the text has spilled.
    [[nodiscard]] std::size_t roomLeft() const noexcept { return isSpilled_ ? 0 : inline_.size() - length_; }

    static constexpr std::size_t longestOf(std::string_view piece) noexcept { return piece.size(); }
    static constexpr std::size_t longestOf(std::int32_t) noexcept { return kLongestNumber; }
    static constexpr std::size_t longestOf(std::uint32_t) noexcept { return kLongestNumber; }
    static char* putUnchecked(char* at, std::string_view piece) noexcept { return at + piece.copy(at, piece.size()); }
    static char* putUnchecked(char* at, std::int32_t number) noexcept { return at + writeDecimal(at, number); }
    static char* putUnchecked(char* at, std::uint32_t number) noexcept { return at + writeDecimal(at, number); }

    template <typename... Pieces>
    [[gnu::noinline]] LogText& appendPieceByPiece(const Pieces&... pieces) {
        return (*this << ... << pieces);
    }

    // The number through a small room, then spill.
    template <typename Number>
    LogText& spillDecimal(Number number) {
        std::array<char, kLongestNumber> room;
        return spill(std::string_view(room.data(), writeDecimal(room.data(), number)));
    }

    // Moves the text to the heap (once) and appends piece there.
    LogText& spill(std::string_view piece);

    // Only the first length_ bytes are ever read: left uninitialised, so
    // that a new text costs no clearing of the whole buffer.
    std::array<char, kInlineCapacity> inline_;
    std::size_t length_ = 0;
    // Holds the whole text once it has outgrown inline_.
    std::string spilled_;
    bool isSpilled_ = false;
};

}  // namespace vantrel
