// Decodes the driver's byte stream into requests, one byte at a time, so a
// request may arrive in any number of pieces. Whatever does not decode (a
// wrong tag, a nonzero high nibble of the command code, a length the module
// cannot serve) is dropped, and decoding resumes at the next byte that can
// start a command: tag 0x00 with the nibble of command 1 or 2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "zynsim/model/request.h"

namespace zynsim {

class RequestDecoder {
public:
    // True when this byte completed a request; request() and dataWords()
    // then describe it until the next push.
    bool push(std::uint8_t byte);

    const Request& request() const { return request_; }
    // The write's data words; empty for a read.
    std::span<const std::uint16_t> dataWords() const { return words_; }

    // Forgets a request begun but not completed.
    void discardPartial();
    bool midRequest() const { return index_ != 0; }
    // Bytes dropped because they did not decode, since construction.
    std::uint64_t bytesSkipped() const { return skipped_; }

private:
    bool startsCommand(std::uint8_t byte);
    bool acceptNibble(std::uint32_t nibble);
    bool countFieldServable() const;
    bool complete();
    void abandon(std::size_t bytesDropped);

    std::size_t index_ = 0;  // position in the current request; 0 while hunting
    wire::Command command_ = wire::Command::write;
    std::uint32_t address_ = 0;
    std::uint32_t count_ = 0;
    std::uint32_t snapshot_ = 0;
    std::uint32_t wordsExpected_ = 0;
    std::uint32_t currentWord_ = 0;
    std::vector<std::uint16_t> words_;
    Request request_{};
    std::uint64_t skipped_ = 0;
};

}  // namespace zynsim
