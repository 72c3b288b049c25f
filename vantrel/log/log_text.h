// The text of a log line, built in place from literal pieces and decimal
// numbers. A line of ordinary length never touches the heap; a longer one
// moves there whole, so nothing is ever cut.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vantrel {

class LogText {
public:
    // Well above the longest line the library writes: an error line with its
    // time stamp, or a register summary with the register's name.
    static constexpr std::size_t kInlineCapacity = 256;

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
    LogText& operator<<(std::int32_t number);
    // Unsigned decimal of the 32-bit value, as the C conversion %u shows it.
    LogText& operator<<(std::uint32_t number);

    [[nodiscard]] std::string_view view() const noexcept;

private:
    // Moves the text to the heap (once) and appends piece there.
    LogText& spill(std::string_view piece);

    std::array<char, kInlineCapacity> inline_{};
    std::size_t length_ = 0;
    // Holds the whole text once it has outgrown inline_.
    std::string spilled_;
    bool isSpilled_ = false;
};

}  // namespace vantrel
