// The ZYN module's USB wire format: every byte carries a data nibble in bits
// 0 to 3 and a sequence tag in bits 4 to 7; words travel as four nibbles,
// least significant first, longs as two words, low word first.
//
// The driver's codec (zynlink/wire_codec.h) writes the same format a second
// time, on purpose: the simulated module decodes what the driver encodes, so
// each side checks the other, and neither may borrow the other's code.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zynsim::wire {

inline constexpr std::uint8_t kNibbleMask = 0x0F;
inline constexpr std::uint8_t kTagMask = 0xF0;
inline constexpr unsigned kNibbleBits = 4;
inline constexpr std::size_t kBytesPerWord = 4;
inline constexpr std::size_t kBytesPerLong = 8;
inline constexpr unsigned kWordBits = 16;

// Tags run 0x00, 0x10, ..., 0xF0 over the first sixteen bytes of a message,
// then cycle through 0x80..0xF0, so only the command code has bit 7 clear.
inline constexpr std::uint8_t kTagStep = 0x10;
inline constexpr std::uint8_t kFirstCyclingTag = 0x80;
inline constexpr std::size_t kBytesBeforeCycle = 16;
inline constexpr std::size_t kCycleLength = 8;

constexpr std::uint8_t tagForByte(std::size_t index) {
    if (index < kBytesBeforeCycle) {
        return static_cast<std::uint8_t>(index * kTagStep);
    }
    return static_cast<std::uint8_t>(kFirstCyclingTag + ((index - kBytesBeforeCycle) % kCycleLength) * kTagStep);
}

enum class Command : std::uint32_t { write = 1, read = 2 };

// Request layout: command code, address, bit count or count field, then the
// data words (write) or the snapshot flag (read).
inline constexpr std::size_t kCommandOffset = 0;
inline constexpr std::size_t kAddressOffset = 8;
inline constexpr std::size_t kCountOffset = 16;
inline constexpr std::size_t kWriteHeaderLength = 24;
inline constexpr std::size_t kSnapshotOffset = 24;
inline constexpr std::size_t kReadRequestLength = 32;
inline constexpr std::size_t kReplyHeaderLength = 32;

// The largest transfers the driver makes: 8192 bits written, and 8192 bits
// read from bit 15 of a word, which touches 513 aligned words.
inline constexpr std::uint32_t kMaxWriteBits = 8192;
inline constexpr std::uint32_t kMaxReadSpan = 513;

constexpr std::uint32_t wordsForBits(std::uint32_t bitCount) {
    return (bitCount + kWordBits - 1) / kWordBits;
}

}  // namespace zynsim::wire
