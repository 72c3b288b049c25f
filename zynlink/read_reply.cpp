#include "zynlink/read_reply.h"

namespace zynlink {
namespace {

enum EchoField : std::uint32_t { commandEcho = 1, addressEcho = 2, countEcho = 3, snapshotEcho = 4 };

void checkEcho(CodecState& state, std::uint32_t received, std::uint32_t sent, EchoField field) noexcept {
    if (received != sent && state.echoError == 0) {
        state.echoError = field;
    }
}

void storeLong(std::span<std::uint16_t> reply, std::size_t index, std::uint32_t value) noexcept {
    reply[index] = static_cast<std::uint16_t>(value & wire::kWordMask);
    reply[index + 1] = static_cast<std::uint16_t>(value >> wire::kBitsPerWord);
}

// What makeReadLayout gives for 1 to 8192 bits: the decoder then consumes
// exactly replyBytes() bytes and shifts by less than a word.
constexpr bool wellFormed(const ReadLayout& layout) noexcept {
    return layout.span >= 1 && layout.span <= kMaxFieldBits / wire::kBitsPerWord + 1 && layout.dataWords >= 1 &&
           layout.span <= layout.dataWords + 1 && layout.shift < wire::kBitsPerWord && layout.topBits >= 1 &&
           layout.topBits <= wire::kBitsPerWord;
}

constexpr std::uint32_t lowBitsMask(std::uint32_t bits) noexcept {
    return (std::uint32_t{1} << bits) - 1;
}

void decodeEcho(const ReadLayout& layout, WireCodec& codec, std::span<std::uint16_t> reply) noexcept {
    CodecState& state = codec.state();
    checkEcho(state, codec.getLong(), wire::kReadCommand, commandEcho);
    const std::uint32_t address = codec.getLong();
    storeLong(reply, 0, address);
    checkEcho(state, address, layout.address, addressEcho);
    const std::uint32_t countField = codec.getLong();
    storeLong(reply, 2, countField);
    checkEcho(state, countField, layout.countField, countEcho);
    const std::uint32_t snapshotFlag = codec.getLong();
    storeLong(reply, 4, snapshotFlag);
    checkEcho(state, snapshotFlag, layout.snapshotFlag, snapshotEcho);
}

// Shifts the aligned words down by layout.shift, so that the field starts at
// bit 0 of reply word 6, and clears the bits above the field.
void decodeData(const ReadLayout& layout, WireCodec& codec, std::span<std::uint16_t> reply) noexcept {
    const std::uint32_t shift = layout.shift;
    std::uint32_t taken = 0;
    std::uint32_t carry = 0;
    if (shift != 0) {
        carry = std::uint32_t{codec.getWord()} >> shift;
        taken = 1;
    }
    for (std::uint32_t j = 0; j < layout.dataWords; ++j) {
        const std::uint32_t next = taken < layout.span ? codec.getWord() : 0;
        ++taken;
        std::uint32_t out = next;
        if (shift != 0) {
            out = carry | (next << (wire::kBitsPerWord - shift));
            carry = next >> shift;
        }
        if (j == layout.dataWords - 1) {
            out &= lowBitsMask(layout.topBits);
        }
        reply[kReplyEchoWords + j] = static_cast<std::uint16_t>(out & wire::kWordMask);
    }
}

}  // namespace

TransferFailure decodeReadReply(const ReadLayout& layout, std::span<std::uint8_t> buffer, std::uint32_t bytesReceived,
                                CodecState& state, std::span<std::uint16_t> reply) noexcept {
    const std::uint32_t expected = layout.replyBytes();
    if (!wellFormed(layout) || expected > buffer.size() || layout.replyWords() > reply.size()) {
        return Detail::fieldTooLarge;
    }
    if (bytesReceived != expected) {
        return Detail::replyShort;
    }
    WireCodec codec(buffer.first(expected), state);
    codec.startMessage();
    decodeEcho(layout, codec, reply);
    decodeData(layout, codec, reply);
    if (state.tagError != 0) {
        return Detail::tagMismatch;
    }
    if (state.echoError != 0) {
        return Detail::echoMismatch;
    }
    return std::nullopt;
}

}  // namespace zynlink
