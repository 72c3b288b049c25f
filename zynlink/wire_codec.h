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
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// The hot paths of the codec, inline so that a request's fixed header is
// encoded straight from its values, without a call per field.
namespace packing {

// The tags of the next bytes depend only on the tag of the first: for every
// start tag the following tags, packed one per byte as the bytes lie in the
// buffer, and the tag after them.
template <typename Packed>
struct TagRun {
    Packed tags;
    std::uint32_t next;
};

inline constexpr std::size_t kTagCount = wire::kLastTag / wire::kTagStep + 1;
inline constexpr std::uint32_t kBitsPerByte = 8;

template <typename Packed>
consteval std::array<TagRun<Packed>, kTagCount> makeTagRuns() {
    std::array<TagRun<Packed>, kTagCount> runs{};
    for (std::size_t first = 0; first < kTagCount; ++first) {
        std::uint32_t tag = static_cast<std::uint32_t>(first) * wire::kTagStep;
        Packed tags = 0;
        for (std::size_t byte = 0; byte < sizeof(Packed); ++byte) {
            tags |= static_cast<Packed>(static_cast<Packed>(tag) << (kBitsPerByte * byte));
            tag = followingTag(tag);
        }
        runs[first] = {tags, tag};
    }
    return runs;
}

inline constexpr auto kWordTagRuns = makeTagRuns<std::uint32_t>();
inline constexpr auto kLongTagRuns = makeTagRuns<std::uint64_t>();
static_assert(sizeof(std::uint32_t) == wire::kBytesPerWord && sizeof(std::uint64_t) == wire::kBytesPerLong);

// The tag bits of the four bytes of a word.
inline constexpr std::uint32_t kWordTagBits = 0xF0F0'F0F0u;

// A tag that startMessage and followingTag give; a codec state filled in
// elsewhere may hold any number, which takes the byte-by-byte path.
constexpr bool isSteppedTag(std::uint32_t tag) noexcept {
    return (tag & wire::kNibbleMask) == 0 && tag <= wire::kLastTag;
}

// Nibble k of value into the low half of byte k: each step moves the upper
// half of every group apart from the lower half, all groups at once.
constexpr std::uint64_t spreadNibbles(std::uint64_t value) noexcept {
    value = (value | (value << 16)) & 0x0000'FFFF'0000'FFFFu;
    value = (value | (value << 8)) & 0x00FF'00FF'00FF'00FFu;
    return (value | (value << 4)) & 0x0F0F'0F0F'0F0F'0F0Fu;
}

// The same for a word, in 32 bits: two steps instead of three.
constexpr std::uint32_t spreadWord(std::uint16_t word) noexcept {
    std::uint32_t value = word;
    value = (value | (value << 8)) & 0x00FF'00FFu;
    return (value | (value << 4)) & 0x0F0F'0F0Fu;
}

constexpr std::uint64_t spreadLong(std::uint32_t value) noexcept {
    return spreadNibbles(value);
}

// The reverse of spreadWord: the low nibble of byte k into nibble k (the
// tag bits must be cleared first).
constexpr std::uint16_t gatherWord(std::uint32_t nibbles) noexcept {
    nibbles = (nibbles | (nibbles >> 4)) & 0x00FF'00FFu;
    return static_cast<std::uint16_t>((nibbles | (nibbles >> 8)) & wire::kWordMask);
}

static_assert(spreadLong(0x89ABCDEFu) == 0x0809'0A0B'0C0D'0E0Fu);
static_assert(spreadWord(0x1234u) == 0x0102'0304u);
static_assert(gatherWord(0x0102'0304u) == 0x1234u);

// On a little-endian host the packed bytes lie in memory in buffer order and
// move with one load or store; elsewhere byte by byte.
template <typename Packed>
void storePacked(std::uint8_t* at, Packed bytes) noexcept {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(at, &bytes, sizeof bytes);
    } else {
        for (std::size_t byte = 0; byte < sizeof bytes; ++byte) {
            at[byte] = static_cast<std::uint8_t>(bytes >> (kBitsPerByte * byte));
        }
    }
}

inline std::uint32_t loadWordBytes(const std::uint8_t* at) noexcept {
    std::uint32_t bytes = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&bytes, at, sizeof bytes);
    } else {
        for (std::size_t byte = 0; byte < sizeof bytes; ++byte) {
            bytes |= std::uint32_t{at[byte]} << (kBitsPerByte * byte);
        }
    }
    return bytes;
}

// Each value with the tags its bytes take, from the codec's position and
// tag on. Position and tag stay in locals from the first value to the last:
// the compiler must assume that a store into the buffer may change the state
// behind the reference.
template <typename Packed, typename Value, typename Spread>
void putPacked(std::span<std::uint8_t> buffer, CodecState& state, std::span<const Value> values,
               const std::array<TagRun<Packed>, kTagCount>& runs, Spread spread) noexcept {
    std::uint32_t position = state.bufferPos;
    std::uint32_t tag = state.nextTag;
    // Unrolled, so that where the tag is known when the code is compiled (a
    // request's header after startMessage) every table look-up folds away.
#pragma GCC unroll 2
    for (const Value value : values) {
        const TagRun<Packed>& run = runs[tag / wire::kTagStep];
        storePacked(buffer.subspan(position, sizeof(Packed)).data(), static_cast<Packed>(spread(value) | run.tags));
        position += static_cast<std::uint32_t>(sizeof(Packed));
        tag = run.next;
    }
    state.bufferPos = position;
    state.nextTag = tag;
}

}  // namespace packing

// Encodes into and decodes from a buffer at state.bufferPos. The caller makes
// sure the buffer holds every byte put or got.
class WireCodec {
public:
    WireCodec(std::span<std::uint8_t> buffer, CodecState& state) noexcept : buffer_(buffer), state_(state) {}

    // Starts a message: position 0, tag 0x00, no errors.
    void startMessage() noexcept { state_ = CodecState{}; }
    void putWord(std::uint16_t word) noexcept { putWords(std::span(&word, 1)); }
    void putLong(std::uint32_t value) noexcept { putLongs(std::span(&value, 1)); }
    // The same bytes as putLong or putWord for each value in turn.
    void putLongs(std::span<const std::uint32_t> values) noexcept {
        if (packing::isSteppedTag(state_.nextTag)) [[likely]] {
            packing::putPacked(buffer_, state_, values, packing::kLongTagRuns, packing::spreadLong);
        } else {
            putLongsByteByByte(values);
        }
    }
    void putWords(std::span<const std::uint16_t> words) noexcept {
        if (packing::isSteppedTag(state_.nextTag)) [[likely]] {
            packing::putPacked(buffer_, state_, words, packing::kWordTagRuns, packing::spreadWord);
        } else {
            putWordsByteByByte(words);
        }
    }
    // Decoding goes on after a tag mismatch; the first one stays in tagError.
    std::uint16_t getWord() noexcept {
        // A word whose four tags are the expected ones is decoded in one
        // piece; any other goes byte by byte, which records the mismatch.
        const std::uint32_t tag = state_.nextTag;
        if (packing::isSteppedTag(tag)) [[likely]] {
            const packing::TagRun<std::uint32_t>& run = packing::kWordTagRuns[tag / wire::kTagStep];
            const std::uint32_t bytes =
                packing::loadWordBytes(buffer_.subspan(state_.bufferPos, wire::kBytesPerWord).data());
            if ((bytes & packing::kWordTagBits) == run.tags) [[likely]] {
                state_.bufferPos += wire::kBytesPerWord;
                state_.nextTag = run.next;
                return packing::gatherWord(bytes & ~packing::kWordTagBits);
            }
        }
        return getWordByteByByte();
    }
    std::uint32_t getLong() noexcept {
        const std::uint32_t low = getWord();
        const std::uint32_t high = getWord();
        return (high << wire::kBitsPerWord) | low;
    }

    // The bytes put since startMessage.
    std::span<std::uint8_t> message() const noexcept { return buffer_.first(state_.bufferPos); }
    CodecState& state() const noexcept { return state_; }

private:
    // The paths for a tag that no message start gives, or a received word
    // with a wrong tag: byte by byte, each tag from the last.
    void putLongsByteByByte(std::span<const std::uint32_t> values) noexcept;
    void putWordsByteByByte(std::span<const std::uint16_t> words) noexcept;
    std::uint16_t getWordByteByByte() noexcept;

    std::span<std::uint8_t> buffer_;
    CodecState& state_;
};

// The codec over transferBuffer and codecState.
inline WireCodec transferCodec() noexcept {
    return WireCodec(transferBuffer, codecState);
}

// Bytes on the wire for a number of 16-bit words.
constexpr std::uint32_t wordBytes(std::uint32_t words) noexcept {
    return words * wire::kBytesPerWord;
}

}  // namespace zynlink
