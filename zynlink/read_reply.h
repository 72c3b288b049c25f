// The read command's geometry and the decoder of the module's reply.
//
// A read names a start address and a bit count; the module answers with the
// aligned 16-bit words of its space that the field touches (span words, the
// first holding the start bit at position shift), after an echo of the
// request. The caller gets the field realigned so that it starts at bit 0.
#pragma once

#include <cstdint>
#include <span>

#include "zynlink/transfer_detail.h"
#include "zynlink/wire_codec.h"

namespace zynlink {

// Reply words 0-5 echo address, count field and snapshot flag.
inline constexpr std::uint32_t kReplyEchoWords = 6;

struct ReadLayout {
    std::uint32_t address = 0;
    std::uint32_t snapshotFlag = 0;
    std::uint32_t shift = 0;       // bit position of the start bit in the first aligned word
    std::uint32_t span = 0;        // aligned words the field touches
    std::uint32_t countField = 0;  // span * 16, as the request says it
    std::uint32_t dataWords = 0;   // D: words of the realigned field
    std::uint32_t topBits = 0;     // bits of the field in its last realigned word

    constexpr std::uint32_t replyBytes() const noexcept { return wire::kReadHeaderBytes + wordBytes(span); }
    constexpr std::uint32_t replyWords() const noexcept { return kReplyEchoWords + dataWords; }
};

// bitCount from 1 to kMaxFieldBits.
constexpr ReadLayout makeReadLayout(std::uint32_t address, std::uint32_t bitCount,
                                    std::uint32_t snapshotFlag) noexcept {
    ReadLayout layout;
    layout.address = address;
    layout.snapshotFlag = snapshotFlag;
    layout.shift = address % wire::kBitsPerWord;
    layout.span = (layout.shift + bitCount - 1) / wire::kBitsPerWord + 1;
    layout.countField = layout.span * wire::kBitsPerWord;
    layout.dataWords = (bitCount + wire::kBitsPerWord - 1) / wire::kBitsPerWord;
    layout.topBits = (bitCount - 1) % wire::kBitsPerWord + 1;
    return layout;
}

// Decodes a reply of bytesReceived bytes (as D2XX reported them) that sits at
// the start of buffer into reply, which needs layout.replyWords() words.
// Whatever the bytes and the count, nothing is read outside buffer and
// nothing written outside reply:
// - a count other than layout.replyBytes() is replyShort, and reply is left alone;
// - otherwise reply words 1-5 and the data words are filled, word 0 too, and
//   the first tag mismatch gives tagMismatch, else the first differing echo
//   field gives echoMismatch.
// A layout that does not fit buffer or reply is fieldTooLarge.
TransferFailure decodeReadReply(const ReadLayout& layout, std::span<std::uint8_t> buffer, std::uint32_t bytesReceived,
                                CodecState& state, std::span<std::uint16_t> reply) noexcept;

}  // namespace zynlink
