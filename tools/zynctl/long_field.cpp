#include "tools/zynctl/long_field.h"

namespace zynctl {
namespace {

constexpr std::string_view kEllipsis = "\u2026 ";
constexpr unsigned char kContinuationMask = 0xC0;
constexpr unsigned char kContinuation = 0x80;

bool continuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & kContinuationMask) == kContinuation;
}

}  // namespace

std::string cutField(std::string_view field, std::size_t leftOut) {
    if (field.size() <= kLongField && leftOut == 0) {
        return std::string(field);
    }
    std::size_t kept = std::min(field.size(), kLongField);
    // A character cut in two would show as replacement characters.
    if (kept < field.size()) {
        std::size_t back = kept;
        while (back > 0 && kept - back < 3 && continuationByte(field[back])) {
            --back;
        }
        if (back > 0 && !continuationByte(field[back])) {
            kept = back;
        }
    }
    const std::size_t more = field.size() - kept + leftOut;
    return std::string(field.substr(0, kept)) + std::string(kEllipsis) + std::to_string(more) +
           (more == 1 ? " more byte" : " more bytes");
}

}  // namespace zynctl
