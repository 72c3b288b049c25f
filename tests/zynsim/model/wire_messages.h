// Requests as the driver sends them and a checked reading of the module's
// replies, for tests that talk to the module model byte by byte.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tests/support/module/wire_bytes.h"
#include "zynsim/model/message_encoder.h"
#include "zynsim/model/wire_format.h"

namespace zynsim_test {

inline std::vector<std::uint8_t> writeRequest(std::uint32_t address, std::uint32_t bitCount,
                                              const std::vector<std::uint16_t>& words) {
    std::vector<std::uint8_t> bytes;
    zynsim::MessageEncoder encoder(bytes);
    encoder.putLong(static_cast<std::uint32_t>(zynsim::wire::Command::write));
    encoder.putLong(address);
    encoder.putLong(bitCount);
    for (const std::uint16_t word : words) {
        encoder.putWord(word);
    }
    return bytes;
}

// A write of up to 32 bits, as the driver's Alt export builds it.
inline std::vector<std::uint8_t> writeRequest(std::uint32_t address, std::uint32_t bitCount, std::uint32_t value) {
    std::vector<std::uint16_t> words;
    for (std::uint32_t k = 0; k < zynsim::wire::wordsForBits(bitCount); ++k) {
        words.push_back(static_cast<std::uint16_t>(value >> (16 * k)));
    }
    return writeRequest(address, bitCount, words);
}

inline std::vector<std::uint8_t> readRequest(std::uint32_t address, std::uint32_t countField,
                                             std::uint32_t snapshot = 1) {
    std::vector<std::uint8_t> bytes;
    zynsim::MessageEncoder encoder(bytes);
    encoder.putLong(static_cast<std::uint32_t>(zynsim::wire::Command::read));
    encoder.putLong(address);
    encoder.putLong(countField);
    encoder.putLong(snapshot);
    return bytes;
}

// The count field the driver sends for a read of bitCount bits at address.
inline std::uint32_t countFieldFor(std::uint32_t address, std::uint32_t bitCount) {
    const std::uint32_t span = ((address & 15) + bitCount - 1) / 16 + 1;
    return span * 16;
}

struct Reply {
    bool tagsRight = true;
    std::uint32_t command = 0;
    std::uint32_t address = 0;
    std::uint32_t countField = 0;
    std::uint32_t snapshot = 0;
    std::vector<std::uint16_t> words;
};

// Decodes a reply as the driver does, checking every tag; nullopt when the
// byte count is not 32 + 4 × a whole number of words.
inline std::optional<Reply> decodeReply(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 32 || bytes.size() % 4 != 0) {
        return std::nullopt;
    }
    Reply reply;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        reply.tagsRight = reply.tagsRight && (bytes[at] & 0xF0) == wire_test::tagAt(at);
    }
    const std::vector<std::uint16_t> words = wire_test::decodeWords(bytes);
    reply.command = wire_test::longAt(words, 0);
    reply.address = wire_test::longAt(words, 2);
    reply.countField = wire_test::longAt(words, 4);
    reply.snapshot = wire_test::longAt(words, 6);
    reply.words.assign(words.begin() + 8, words.end());
    return reply;
}

}  // namespace zynsim_test
