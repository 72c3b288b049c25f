// The wire format written out independently of the driver's codec, for
// building replies and reading back requests in the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zynlink_test {

// The tag of byte index of a message: 0x00 to 0xF0 for bytes 0-15, then
// cycling 0x80 to 0xF0.
constexpr std::uint8_t tagAt(std::size_t index) {
    constexpr std::size_t firstCycle = 16;
    constexpr std::size_t cycleLength = 8;
    if (index < firstCycle) {
        return static_cast<std::uint8_t>(index * 0x10);
    }
    return static_cast<std::uint8_t>(0x80 + ((index - firstCycle) % cycleLength) * 0x10);
}

// Words as one tagged message, least significant nibble first.
inline std::vector<std::uint8_t> encodeWords(std::span<const std::uint16_t> words) {
    std::vector<std::uint8_t> bytes;
    for (const std::uint16_t word : words) {
        for (unsigned nibble = 0; nibble < 4; ++nibble) {
            const auto data = static_cast<std::uint8_t>((word >> (4 * nibble)) & 0xF);
            bytes.push_back(static_cast<std::uint8_t>(data | tagAt(bytes.size())));
        }
    }
    return bytes;
}

// The words of a message, tags ignored.
inline std::vector<std::uint16_t> decodeWords(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint16_t> words;
    for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) {
        std::uint16_t word = 0;
        for (unsigned nibble = 0; nibble < 4; ++nibble) {
            word = static_cast<std::uint16_t>(word | ((bytes[at + nibble] & 0xFu) << (4 * nibble)));
        }
        words.push_back(word);
    }
    return words;
}

inline void appendLong(std::vector<std::uint16_t>& words, std::uint32_t value) {
    words.push_back(static_cast<std::uint16_t>(value & 0xFFFF));
    words.push_back(static_cast<std::uint16_t>(value >> 16));
}

inline std::uint32_t longAt(std::span<const std::uint16_t> words, std::size_t index) {
    return words[index] | (std::uint32_t{words[index + 1]} << 16);
}

// A well-formed read reply.
inline std::vector<std::uint8_t> readReply(std::uint32_t address, std::uint32_t countField,
                                           std::uint32_t snapshotFlag, std::span<const std::uint16_t> data,
                                           std::uint32_t command = 2) {
    std::vector<std::uint16_t> words;
    appendLong(words, command);
    appendLong(words, address);
    appendLong(words, countField);
    appendLong(words, snapshotFlag);
    words.insert(words.end(), data.begin(), data.end());
    return encodeWords(words);
}

}  // namespace zynlink_test
