#include "tools/zynctl/html_text.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace zynctl {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
// Unicode's "control pictures" block shows C0 control n as U+2400 + n, DEL as U+2421.
constexpr char32_t kControlPictures = 0x2400;
constexpr char32_t kDeletePicture = 0x2421;
constexpr char32_t kDelete = 0x7F;

struct Escape {
    char character;
    std::string_view entity;
};
constexpr std::array kEscapes{Escape{'&', "&amp;"}, Escape{'<', "&lt;"}, Escape{'>', "&gt;"}, Escape{'"', "&quot;"},
                              Escape{'\'', "&#39;"}};

void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The multi-byte forms: the lead byte's marker bits and the smallest value
// each form may carry.
struct Sequence {
    unsigned char leadMask;
    unsigned char leadBits;
    std::size_t length;
    char32_t smallest;
};
constexpr std::array kSequences{Sequence{0xE0, 0xC0, 2, 0x80}, Sequence{0xF0, 0xE0, 3, 0x800},
                                Sequence{0xF8, 0xF0, 4, 0x10000}};

struct Decoded {
    char32_t code;
    std::size_t length;
};

// One UTF-8 sequence at the start of text (not empty), or nothing when its
// first byte begins none: overlong forms, surrogates and values beyond
// U+10FFFF are no UTF-8 either.
std::optional<Decoded> decodeUtf8(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) {
        return Decoded{lead, 1};
    }
    const Sequence* form = nullptr;
    for (const Sequence& candidate : kSequences) {
        if ((lead & candidate.leadMask) == candidate.leadBits) {
            form = &candidate;
            break;
        }
    }
    if (form == nullptr) {
        return std::nullopt;
    }
    const std::size_t length = form->length;
    const char32_t smallest = form->smallest;
    char32_t code = lead & static_cast<unsigned char>(~form->leadMask);
    if (text.size() < length) {
        return std::nullopt;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[k]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        code = (code << 6) | (next & 0x3Fu);
    }
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return std::nullopt;
    }
    return Decoded{code, length};
}

// The invisible format characters (Unicode's general category Cf) and the
// line and paragraph separators: the bidirectional embeddings, overrides and
// isolates, which reorder the text around them, the zero-width spaces and
// joiners, the tags. Each is shown as its code, "<U+202E>".
struct CodeRange {
    char32_t first;
    char32_t last;
};
constexpr std::array kInvisibleFormats{
    CodeRange{0x00AD, 0x00AD},   CodeRange{0x0600, 0x0605},   CodeRange{0x061C, 0x061C},   CodeRange{0x06DD, 0x06DD},
    CodeRange{0x070F, 0x070F},   CodeRange{0x0890, 0x0891},   CodeRange{0x08E2, 0x08E2},   CodeRange{0x180E, 0x180E},
    CodeRange{0x200B, 0x200F},   CodeRange{0x2028, 0x202E},   CodeRange{0x2060, 0x2064},   CodeRange{0x2066, 0x206F},
    CodeRange{0xFEFF, 0xFEFF},   CodeRange{0xFFF9, 0xFFFB},   CodeRange{0x110BD, 0x110BD}, CodeRange{0x110CD, 0x110CD},
    CodeRange{0x13430, 0x1343F}, CodeRange{0x1BCA0, 0x1BCA3}, CodeRange{0x1D173, 0x1D17A}, CodeRange{0xE0001, 0xE0001},
    CodeRange{0xE0020, 0xE007F},
};

bool invisibleFormat(char32_t code) {
    if (code < kInvisibleFormats.front().first) {
        return false;  // all of ASCII, quickly
    }
    for (const CodeRange& range : kInvisibleFormats) {
        if (code >= range.first && code <= range.last) {
            return true;
        }
    }
    return false;
}

// "&lt;U+202E&gt;": the code as Unicode writes it, as text of the page.
std::string codeEscape(char32_t code) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(code));
    return std::string("&lt;U+") + digits + "&gt;";
}

// A character that would act on the page or hide from the reader, shown
// as a visible stand-in; nothing when it can stay as it is.
std::optional<char32_t> visibleStandIn(char32_t code) {
    if (code == '\n' || code == '\t') {
        return std::nullopt;
    }
    if (code < 0x20) {
        return kControlPictures + code;
    }
    if (code == kDelete) {
        return kDeletePicture;
    }
    if (code >= 0x80 && code < 0xA0) {
        return kReplacement;  // the C1 controls have no pictures of their own
    }
    return std::nullopt;
}

}  // namespace

std::string htmlText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const std::optional<Decoded> decoded = decodeUtf8(text);
        if (!decoded) {
            appendUtf8(out, kReplacement);
            text.remove_prefix(1);
            continue;
        }
        const std::string_view sequence = text.substr(0, decoded->length);
        text.remove_prefix(decoded->length);
        if (const auto standIn = visibleStandIn(decoded->code)) {
            appendUtf8(out, *standIn);
            continue;
        }
        if (invisibleFormat(decoded->code)) {
            out += codeEscape(decoded->code);
            continue;
        }
        bool escaped = false;
        for (const Escape& escape : kEscapes) {
            if (decoded->length == 1 && sequence[0] == escape.character) {
                out += escape.entity;
                escaped = true;
                break;
            }
        }
        if (!escaped) {
            out += sequence;
        }
    }
    return out;
}

}  // namespace zynctl
