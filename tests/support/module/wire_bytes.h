// The wire format written out for the tests, independently of the driver's
// codec and of the simulated module's: building replies and reading back
// requests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace wire_test {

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

// One request as the module sees it.
struct Request {
    std::uint32_t command = 0;
    std::uint32_t address = 0;
    std::uint32_t count = 0;           // bit count of a write, count field of a read
    std::vector<std::uint16_t> words;  // data words of a write, snapshot flag of a read

    // The first 32 data bits.
    [[nodiscard]] std::uint32_t value() const {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < words.size() && i < 2; ++i) {
            v |= std::uint32_t{words[i]} << (16 * i);
        }
        return v;
    }
};

inline constexpr std::size_t kRequestHeaderWords = 6;  // command, address, count: three longs

// The request in bytes; nullopt when they are too few for its header.
inline std::optional<Request> decodeRequest(std::span<const std::uint8_t> bytes) {
    const std::vector<std::uint16_t> words = decodeWords(bytes);
    if (words.size() < kRequestHeaderWords) {
        return std::nullopt;
    }
    return Request{
        longAt(words, 0), longAt(words, 2), longAt(words, 4), {words.begin() + kRequestHeaderWords, words.end()}};
}

// A well-formed read reply.
inline std::vector<std::uint8_t> readReply(std::uint32_t address, std::uint32_t countField, std::uint32_t snapshotFlag,
                                           std::span<const std::uint16_t> data, std::uint32_t command = 2) {
    std::vector<std::uint16_t> words;
    appendLong(words, command);
    appendLong(words, address);
    appendLong(words, countField);
    appendLong(words, snapshotFlag);
    words.insert(words.end(), data.begin(), data.end());
    return encodeWords(words);
}

}  // namespace wire_test
