// The text of a log line, built in place from literal pieces and decimal
// numbers. A line of ordinary length never touches the heap; a longer one
// moves there whole, so nothing is ever cut.
#pragma once

#include <array>
#include <charconv>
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

    LogText() = default;
    LogText(const LogText& other);
    LogText& operator=(const LogText& other);
    ~LogText() = default;

    // Inline, so that a literal piece is copied by a move of known size.
    LogText& operator<<(std::string_view piece) {
        if (!isSpilled_ && piece.size() <= inline_.size() - length_) {
            piece.copy(inline_.data() + length_, piece.size());
            length_ += piece.size();
            return *this;
        }
        return spill(piece);
    }
    // Signed decimal, as the C conversion %d shows it.
    LogText& operator<<(std::int32_t number) { return appendDecimal(number); }
    // Unsigned decimal of the 32-bit value, as the C conversion %u shows it.
    LogText& operator<<(std::uint32_t number) { return appendDecimal(number); }

    [[nodiscard]] std::string_view view() const noexcept;

private:
    // "-2147483648" and "4294967295" are the longest numbers.
    static constexpr std::size_t kLongestNumber = std::numeric_limits<std::int32_t>::digits10 + 2;

    // std::to_chars straight into the buffer while the longest number fits,
    // through a small room otherwise.
    template <typename Number>
    LogText& appendDecimal(Number number) {
        if (!isSpilled_ && inline_.size() - length_ >= kLongestNumber) {
            char* const end = inline_.data() + length_;
            // Cannot fail: every 32-bit number fits the room left.
            length_ += static_cast<std::size_t>(std::to_chars(end, end + kLongestNumber, number).ptr - end);
            return *this;
        }
        std::array<char, kLongestNumber> room;
        const char* const last = std::to_chars(room.data(), room.data() + room.size(), number).ptr;
        return spill(std::string_view(room.data(), static_cast<std::size_t>(last - room.data())));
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
