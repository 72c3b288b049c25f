#include "zynlink/wire_codec.h"

namespace zynlink {

constinit std::array<std::uint8_t, wire::kTransferBufferSize> transferBuffer{};
constinit CodecState codecState{};

void WireCodec::startMessage() noexcept { state_ = CodecState{}; }

// Buffer, position and tag are kept in locals while a word's bytes are
// handled: the compiler must assume that a byte store may change the members
// and the state behind them.
void WireCodec::putWord(std::uint16_t word) noexcept {
    const std::span<std::uint8_t> buffer = buffer_;
    std::uint32_t position = state_.bufferPos;
    std::uint32_t tag = state_.nextTag;
    for (std::uint32_t nibble = 0; nibble < wire::kBytesPerWord; ++nibble) {
        const std::uint32_t data = (std::uint32_t{word} >> (wire::kBitsPerNibble * nibble)) & wire::kNibbleMask;
        buffer[position] = static_cast<std::uint8_t>(data | tag);
        ++position;
        tag = followingTag(tag);
    }
    state_.bufferPos = position;
    state_.nextTag = tag;
}

void WireCodec::putLong(std::uint32_t value) noexcept {
    putWord(static_cast<std::uint16_t>(value & wire::kWordMask));
    putWord(static_cast<std::uint16_t>(value >> wire::kBitsPerWord));
}

std::uint16_t WireCodec::getWord() noexcept {
    const std::span<const std::uint8_t> buffer = buffer_;
    std::uint32_t position = state_.bufferPos;
    std::uint32_t tag = state_.nextTag;
    std::uint32_t word = 0;
    for (std::uint32_t nibble = 0; nibble < wire::kBytesPerWord; ++nibble) {
        const std::uint32_t byte = buffer[position];
        ++position;
        const std::uint32_t received = byte & wire::kTagMask;
        if (received != tag && state_.tagError == 0) {
            state_.tagError = (received << wire::kReceivedTagShift) | tag;
        }
        tag = followingTag(tag);
        word |= (byte & wire::kNibbleMask) << (wire::kBitsPerNibble * nibble);
    }
    state_.bufferPos = position;
    state_.nextTag = tag;
    return static_cast<std::uint16_t>(word);
}

std::uint32_t WireCodec::getLong() noexcept {
    const std::uint32_t low = getWord();
    const std::uint32_t high = getWord();
    return (high << wire::kBitsPerWord) | low;
}

}  // namespace zynlink
