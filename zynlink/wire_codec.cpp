#include "zynlink/wire_codec.h"

#include <bit>
#include <cstring>

namespace zynlink {

constinit std::array<std::uint8_t, wire::kTransferBufferSize> transferBuffer{};
constinit CodecState codecState{};

void WireCodec::startMessage() noexcept { state_ = CodecState{}; }

namespace {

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

constexpr auto kWordTagRuns = makeTagRuns<std::uint32_t>();
constexpr auto kLongTagRuns = makeTagRuns<std::uint64_t>();
static_assert(sizeof(std::uint32_t) == wire::kBytesPerWord && sizeof(std::uint64_t) == wire::kBytesPerLong);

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

constexpr std::uint32_t spreadWord(std::uint16_t word) noexcept {
    return static_cast<std::uint32_t>(spreadNibbles(word));
}

constexpr std::uint64_t spreadLong(std::uint32_t value) noexcept { return spreadNibbles(value); }

static_assert(spreadLong(0x89ABCDEFu) == 0x0809'0A0B'0C0D'0E0Fu);
static_assert(spreadWord(0x1234u) == 0x0102'0304u);

// On a little-endian host the packed bytes lie in memory in buffer order and
// go in with one store; elsewhere byte by byte.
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

// Each value with the tags its bytes take, from the codec's position and
// tag on. Position and tag stay in locals from the first value to the last:
// the compiler must assume that a store into the buffer may change the state
// behind the reference.
template <typename Packed, typename Value, typename Spread>
void putPacked(std::span<std::uint8_t> buffer, CodecState& state, std::span<const Value> values,
               const std::array<TagRun<Packed>, kTagCount>& runs, Spread spread) noexcept {
    std::uint32_t position = state.bufferPos;
    std::uint32_t tag = state.nextTag;
    for (const Value value : values) {
        const TagRun<Packed>& run = runs[tag / wire::kTagStep];
        storePacked(buffer.subspan(position, sizeof(Packed)).data(), static_cast<Packed>(spread(value) | run.tags));
        position += static_cast<std::uint32_t>(sizeof(Packed));
        tag = run.next;
    }
    state.bufferPos = position;
    state.nextTag = tag;
}

// A tag that no message start gives: byte by byte, each tag from the last.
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

// Longs go low word first. Apart from the hot path, which then keeps its
// registers to itself.
template <typename Value>
[[gnu::noinline, gnu::cold]] void putByteByByte(std::span<std::uint8_t> buffer, CodecState& state,
                                                 std::span<const Value> values) noexcept {
    for (const Value value : values) {
        putWordByteByByte(buffer, state, static_cast<std::uint16_t>(value & wire::kWordMask));
        if constexpr (sizeof(Value) > sizeof(std::uint16_t)) {
            putWordByteByByte(buffer, state, static_cast<std::uint16_t>(value >> wire::kBitsPerWord));
        }
    }
}

}  // namespace

void WireCodec::putWord(std::uint16_t word) noexcept { putWords(std::span(&word, 1)); }

void WireCodec::putLong(std::uint32_t value) noexcept { putLongs(std::span(&value, 1)); }

void WireCodec::putLongs(std::span<const std::uint32_t> values) noexcept {
    if (isSteppedTag(state_.nextTag)) [[likely]] {
        putPacked(buffer_, state_, values, kLongTagRuns, spreadLong);
    } else {
        putByteByByte(buffer_, state_, values);
    }
}

void WireCodec::putWords(std::span<const std::uint16_t> words) noexcept {
    if (isSteppedTag(state_.nextTag)) [[likely]] {
        putPacked(buffer_, state_, words, kWordTagRuns, spreadWord);
    } else {
        putByteByByte(buffer_, state_, words);
    }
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
