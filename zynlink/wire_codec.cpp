#include "zynlink/wire_codec.h"

namespace zynlink {

constinit std::array<std::uint8_t, wire::transferBufferSize> transferBuffer{};
constinit CodecState codecState{};

void WireCodec::startMessage() noexcept { state_ = CodecState{}; }

void WireCodec::advanceTag() noexcept {
    state_.nextTag += wire::tagStep;
    if (state_.nextTag > wire::lastTag) {
        state_.nextTag = wire::cycleTag;
    }
}

void WireCodec::putWord(std::uint16_t word) noexcept {
    for (std::uint32_t nibble = 0; nibble < wire::bytesPerWord; ++nibble) {
        const std::uint32_t data = (std::uint32_t{word} >> (wire::bitsPerNibble * nibble)) & wire::nibbleMask;
        buffer_[state_.bufferPos] = static_cast<std::uint8_t>(data | state_.nextTag);
        ++state_.bufferPos;
        advanceTag();
    }
}

void WireCodec::putLong(std::uint32_t value) noexcept {
    putWord(static_cast<std::uint16_t>(value & wire::wordMask));
    putWord(static_cast<std::uint16_t>(value >> wire::bitsPerWord));
}

std::uint16_t WireCodec::getWord() noexcept {
    std::uint32_t word = 0;
    for (std::uint32_t nibble = 0; nibble < wire::bytesPerWord; ++nibble) {
        const std::uint32_t byte = buffer_[state_.bufferPos];
        ++state_.bufferPos;
        const std::uint32_t tag = byte & wire::tagMask;
        if (tag != state_.nextTag && state_.tagError == 0) {
            state_.tagError = (tag << wire::receivedTagShift) | state_.nextTag;
        }
        advanceTag();
        word |= (byte & wire::nibbleMask) << (wire::bitsPerNibble * nibble);
    }
    return static_cast<std::uint16_t>(word);
}

std::uint32_t WireCodec::getLong() noexcept {
    const std::uint32_t low = getWord();
    const std::uint32_t high = getWord();
    return (high << wire::bitsPerWord) | low;
}

}  // namespace zynlink
