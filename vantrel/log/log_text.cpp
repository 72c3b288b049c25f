#include "vantrel/log/log_text.h"

#include <algorithm>

namespace vantrel {

// Only the text's own bytes are copied: the rest of the buffer holds nothing.
LogText::LogText(const LogText& other)
    : length_(other.length_), spilled_(other.spilled_), isSpilled_(other.isSpilled_) {
    std::copy_n(other.inline_.data(), length_, inline_.data());
}

LogText& LogText::operator=(const LogText& other) {
    if (this != &other) {
        length_ = other.length_;
        spilled_ = other.spilled_;
        isSpilled_ = other.isSpilled_;
        std::copy_n(other.inline_.data(), length_, inline_.data());
    }
    return *this;
}

LogText& LogText::spill(std::string_view piece) {
    if (!isSpilled_) {
        spilled_.assign(inline_.data(), length_);
        isSpilled_ = true;
    }
    spilled_ += piece;
    return *this;
}

std::string_view LogText::view() const noexcept {
    if (isSpilled_) {
        return spilled_;
    }
    return {inline_.data(), length_};
}

}  // namespace vantrel
