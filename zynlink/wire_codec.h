// The wire format of the USB link: every byte carries a data nibble in bits
// 0-3 and a sequence tag in bits 4-7. A word is four bytes, least significant
// nibble first; a long is two words, low word first. Each message starts with
// tag 0x00; the tag then steps by 0x10 and, after 0xF0, cycles 0x80 to 0xF0,
// so only the eight bytes of the command code have bit 7 clear.
//
// The simulated module (zynsim/model/wire_format.h) writes the same format a second
// time, on purpose: it decodes what this codec encodes, so each side checks
// the other, and neither may borrow the other's code.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace zynlink {

namespace wire {

inline constexpr std::uint32_t kWriteCommand = 1;
inline constexpr std::uint32_t kReadCommand = 2;

inline constexpr std::uint32_t kBitsPerNibble = 4;
inline constexpr std::uint32_t kNibbleMask = 0x0F;
inline constexpr std::uint32_t kTagMask = 0xF0;
inline constexpr std::uint32_t kFirstTag = 0x00;
inline constexpr std::uint32_t kTagStep = 0x10;
inline constexpr std::uint32_t kLastTag = 0xF0;
inline constexpr std::uint32_t kCycleTag = 0x80;
// Where a tag mismatch keeps the received tag in tagError.
inline constexpr std::uint32_t kReceivedTagShift = 16;

inline constexpr std::uint32_t kBitsPerWord = 16;
inline constexpr std::uint32_t kWordMask = 0xFFFF;
inline constexpr std::uint32_t kBytesPerWord = 4;
inline constexpr std::uint32_t kBytesPerLong = 2 * kBytesPerWord;

// Command code, address and bit count (write) or count field (read).
inline constexpr std::uint32_t kWriteHeaderBytes = 3 * kBytesPerLong;
// Command code, address, count field and snapshot flag, in request and reply.
inline constexpr std::uint32_t kReadHeaderBytes = 4 * kBytesPerLong;

// The longest reply: the read header and 513 data words (8192 bits starting
// at bit 15 of a word).
inline constexpr std::size_t kTransferBufferSize = 2084;

}  // namespace wire

// Position, tag and error fields of the message being built or decoded.
struct CodecState {
    std::uint32_t bufferPos = 0;
    std::uint32_t nextTag = wire::kFirstTag;
    // 0, or the first mismatch: received tag << 16 | expected tag.
    std::uint32_t tagError = 0;
    // 0, or the number (1 to 4) of the first echo field that did not match.
    std::uint32_t echoError = 0;
};

// The tag of the byte after one carrying tag.
constexpr std::uint32_t followingTag(std::uint32_t tag) noexcept {
    const std::uint32_t next = tag + wire::kTagStep;
    return next > wire::kLastTag ? wire::kCycleTag : next;
}

// The one buffer shared by every request and reply, and its codec state.
extern constinit std::array<std::uint8_t, wire::kTransferBufferSize> transferBuffer;
extern constinit CodecState codecState;

// Encodes into and decodes from a buffer at state.bufferPos. The caller makes
// sure the buffer holds every byte put or got.
class WireCodec {
public:
    WireCodec(std::span<std::uint8_t> buffer, CodecState& state) noexcept
        : buffer_(buffer), state_(state) {}

    // Starts a message: position 0, tag 0x00, no errors.
    void startMessage() noexcept;
    void putWord(std::uint16_t word) noexcept;
    void putLong(std::uint32_t value) noexcept;
    // The same bytes as putLong or putWord for each value in turn, with the
    // position and the tag held in registers from the first to the last.
    void putLongs(std::span<const std::uint32_t> values) noexcept;
    void putWords(std::span<const std::uint16_t> words) noexcept;
    // Decoding goes on after a tag mismatch; the first one stays in tagError.
    std::uint16_t getWord() noexcept;
    std::uint32_t getLong() noexcept;

    // The bytes put since startMessage.
    std::span<std::uint8_t> message() const noexcept { return buffer_.first(state_.bufferPos); }
    CodecState& state() const noexcept { return state_; }

private:
    std::span<std::uint8_t> buffer_;
    CodecState& state_;
};

// The codec over transferBuffer and codecState.
inline WireCodec transferCodec() noexcept { return WireCodec(transferBuffer, codecState); }

// Bytes on the wire for a number of 16-bit words.
constexpr std::uint32_t wordBytes(std::uint32_t words) noexcept { return words * wire::kBytesPerWord; }

}  // namespace zynlink
