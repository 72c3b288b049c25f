#include <string_view>
#include <vector>

#include "sim_link/random_bytes.h"

namespace sim_link {
namespace {

constexpr std::string_view kHexDigits = "0123456789abcdef";
constexpr unsigned kNibbleBits = 4;
constexpr unsigned kNibbleMask = 0x0F;

}  // namespace

std::string lowerHex(std::span<const std::uint8_t> bytes) {
    std::string text;
    text.reserve(2 * bytes.size());
    for (const std::uint8_t byte : bytes) {
        text.push_back(kHexDigits[byte >> kNibbleBits]);
        text.push_back(kHexDigits[byte & kNibbleMask]);
    }
    return text;
}

std::optional<std::string> drawRandomHex(std::size_t count, std::string& why) {
    std::vector<std::uint8_t> bytes(count);
    if (!drawRandomBytes(bytes, why)) {
        return std::nullopt;
    }
    return lowerHex(bytes);
}

}  // namespace sim_link
