#include "tools/zynctl/terminal_text.h"

#include <cstdint>
#include <cstdio>

namespace zynctl {
namespace {

constexpr unsigned char kDelete = 0x7F;
constexpr unsigned char kFirstC1Lead = 0xC2;  // U+0080..U+00BF start with this byte
constexpr unsigned char kLastC1Second = 0x9F;

void escapeByte(std::string& out, unsigned char byte) {
    char text[5];
    std::snprintf(text, sizeof text, "\\x%02x", static_cast<unsigned>(byte));
    out += text;
}

// The length of the valid UTF-8 sequence at text[at], or 0.
std::size_t sequenceLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (at + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0u) != 0x80u) {
            return 0;
        }
        code = (code << 6) | (next & 0x3Fu);
    }
    // Overlong forms, surrogates and code points beyond U+10FFFF are no UTF-8.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
        return 0;
    }
    return length;
}

}  // namespace

std::string escapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte == '\n' || (byte >= 0x20 && byte < kDelete)) {
            out += static_cast<char>(byte);
            ++at;
            continue;
        }
        if (byte < 0x80) {
            escapeByte(out, byte);  // C0 and DEL
            ++at;
            continue;
        }
        const std::size_t length = sequenceLength(text, at);
        const bool c1 =
            length == 2 && byte == kFirstC1Lead && static_cast<unsigned char>(text[at + 1]) <= kLastC1Second;
        if (length == 0 || c1) {
            for (std::size_t k = 0; k < (c1 ? 2 : 1); ++k) {
                escapeByte(out, static_cast<unsigned char>(text[at + k]));
            }
            at += c1 ? 2 : 1;
            continue;
        }
        out.append(text.substr(at, length));
        at += length;
    }
    return out;
}

}  // namespace zynctl
