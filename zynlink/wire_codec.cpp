#include "zynlink/wire_codec.h"

namespace zynlink {

constinit std::array<std::uint8_t, wire::kTransferBufferSize> transferBuffer{};
constinit CodecState codecState{};

namespace {

void putWordByteByByte(std::span<std::uint8_t> buffer, CodecState& state, std::uint16_t word) noexcept {
    std::uint32_t position = state.bufferPos;
    std::uint32_t tag = state.nextTag;
    for (std::uint32_t nibble = 0; nibble < wire::kBytesPerWord; ++nibble) {
        const std::uint32_t data = (std::uint32_t{word} >> (wire::kBitsPerNibble * nibble)) & wire::kNibbleMask;
        buffer[position] = static_cast<std::uint8_t>(data | tag);
        ++position;
        tag = followingTag(tag);
    }
    state.bufferPos = position;
    state.nextTag = tag;
}

}  // namespace

// Longs go low word first.
void WireCodec::putLongsByteByByte(std::span<const std::uint32_t> values) noexcept {
    for (const std::uint32_t value : values) {
        putWordByteByByte(buffer_, state_, static_cast<std::uint16_t>(value & wire::kWordMask));
        putWordByteByByte(buffer_, state_, static_cast<std::uint16_t>(value >> wire::kBitsPerWord));
    }
}

void WireCodec::putWordsByteByByte(std::span<const std::uint16_t> words) noexcept {
    for (const std::uint16_t word : words) {
        putWordByteByByte(buffer_, state_, word);
    }
}

std::uint16_t WireCodec::getWordByteByByte() noexcept {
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

}  // namespace zynlink
