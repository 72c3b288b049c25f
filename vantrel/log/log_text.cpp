#include "vantrel/log/log_text.h"

#include <charconv>
#include <limits>

namespace vantrel {
namespace {

// "-2147483648" and "4294967295" are the longest numbers.
constexpr std::size_t kNumberCapacity = std::numeric_limits<std::int32_t>::digits10 + 2;

template <typename Number>
std::string_view toDecimal(Number number, std::array<char, kNumberCapacity>& room) {
    // Cannot fail: every 32-bit number fits the room.
    const std::to_chars_result result = std::to_chars(room.data(), room.data() + room.size(), number);
    return {room.data(), static_cast<std::size_t>(result.ptr - room.data())};
}

}  // namespace

LogText& LogText::spill(std::string_view piece) {
    if (!isSpilled_) {
        spilled_.assign(inline_.data(), length_);
        isSpilled_ = true;
    }
    spilled_ += piece;
    return *this;
}

LogText& LogText::operator<<(std::int32_t number) {
    std::array<char, kNumberCapacity> room{};
    return *this << toDecimal(number, room);
}

LogText& LogText::operator<<(std::uint32_t number) {
    std::array<char, kNumberCapacity> room{};
    return *this << toDecimal(number, room);
}

std::string_view LogText::view() const noexcept {
    if (isSpilled_) {
        return spilled_;
    }
    return {inline_.data(), length_};
}

}  // namespace vantrel
