/*
 * Rebuilds requests from tagged nibbles with a state machine whose whole state is the position in
 * the message and the fields gathered so far. Each byte's tag is checked against that position
 * before its nibble is added to the command, address, count or payload. Completion and abandonment
 * both return the position to 0, where the next byte is tried as a command start. Bytes that lead
 * nowhere are added to the skipped count.
 */
#include "zynsim/model/request_decoder.h"

#include <algorithm>

#include "zynsim/model/bit_field.h"

namespace zynsim {

namespace {

constexpr std::size_t kCommandEnd = wire::kAddressOffset;
constexpr std::size_t kAddressEnd = wire::kCountOffset;
constexpr std::size_t kCountEnd = wire::kWriteHeaderLength;
constexpr std::uint32_t kValueShownBits = 64;

constexpr std::uint32_t nibbleShift(std::size_t nibbleIndex) {
    return static_cast<std::uint32_t>(nibbleIndex) * wire::kNibbleBits;
}

}  // namespace

bool RequestDecoder::push(std::uint8_t byte) {
    if (index_ == 0) {
        if (!startsCommand(byte)) {
            ++skipped_;
        }
        return false;
    }
    if ((byte & wire::kTagMask) != wire::tagForByte(index_)) {
        // Only a command start carries tag 0x00, so nothing inside the
        // abandoned bytes could have begun a command: resume at this byte.
        abandon(index_);
        // This byte was not part of the count just dropped: it either opens a new request or is
        // skipped on its own.
        if (!startsCommand(byte)) {
            ++skipped_;
        }
        return false;
    }
    return acceptNibble(byte & wire::kNibbleMask);
}

bool RequestDecoder::startsCommand(std::uint8_t byte) {
    if ((byte & wire::kTagMask) != wire::tagForByte(0)) {
        return false;
    }
    const std::uint32_t nibble = byte & wire::kNibbleMask;
    if (nibble != static_cast<std::uint32_t>(wire::Command::write) &&
        nibble != static_cast<std::uint32_t>(wire::Command::read)) {
        return false;
    }
    command_ = static_cast<wire::Command>(nibble);
    address_ = 0;
    count_ = 0;
    snapshot_ = 0;
    currentWord_ = 0;
    // The previous write's data words last until here, which is why they can be read after push()
    // returns true.
    words_.clear();
    index_ = 1;
    return true;
}

bool RequestDecoder::acceptNibble(std::uint32_t nibble) {
    const std::size_t at = index_;
    if (at < kCommandEnd) {
        // The command code is a long of value 1 or 2: its other nibbles are 0.
        if (nibble != 0) {
            // Includes the current byte, whose nonzero tag rules it out as a command start.
            abandon(at + 1);
            return false;
        }
    } else if (at < kAddressEnd) {
        address_ |= nibble << nibbleShift(at - wire::kAddressOffset);
    } else if (at < kCountEnd) {
        count_ |= nibble << nibbleShift(at - wire::kCountOffset);
        if (at + 1 == kCountEnd) {
            // Checked as soon as the last count nibble is in, so an oversized count never reaches
            // the reserve below.
            if (!countFieldServable()) {
                abandon(at + 1);
                return false;
            }
            if (command_ == wire::Command::write) {
                wordsExpected_ = wire::wordsForBits(count_);
                words_.reserve(wordsExpected_);
                // A write of 0 bits has no data bytes to wait for, so it ends with its header.
                if (wordsExpected_ == 0) {
                    return complete();
                }
            }
        }
    } else if (command_ == wire::Command::read) {
        snapshot_ |= nibble << nibbleShift(at - wire::kSnapshotOffset);
        if (at + 1 == wire::kReadRequestLength) {
            return complete();
        }
    } else {
        const std::size_t nibbleInWord = (at - wire::kWriteHeaderLength) % wire::kBytesPerWord;
        currentWord_ |= nibble << nibbleShift(nibbleInWord);
        // Four nibbles make a word. Data always come in whole words: a 20-bit write waits for 2
        // words, or 8 bytes.
        if (nibbleInWord + 1 == wire::kBytesPerWord) {
            words_.push_back(static_cast<std::uint16_t>(currentWord_));
            currentWord_ = 0;
            if (words_.size() == wordsExpected_) {
                return complete();
            }
        }
    }
    // Reached only while the request is unfinished; the early returns above have already set the
    // position back to 0.
    ++index_;
    return false;
}

bool RequestDecoder::countFieldServable() const {
    if (command_ == wire::Command::write) {
        return count_ <= wire::kMaxWriteBits;
    }
    // A read count is 16 times the number of aligned words, so 0 and values such as 24 are
    // refused.
    return count_ != 0 && count_ % wire::kWordBits == 0 && count_ / wire::kWordBits <= wire::kMaxReadSpan;
}

bool RequestDecoder::complete() {
    std::uint64_t value = snapshot_;
    if (command_ == wire::Command::write) {
        value = 0;
        const std::size_t shownWords = std::min<std::size_t>(words_.size(), kValueShownBits / wire::kWordBits);
        for (std::size_t k = 0; k < shownWords; ++k) {
            value |= std::uint64_t{words_[k]} << (k * wire::kWordBits);
        }
        // Drops the padding above the field: a 20-bit write shows bits 0 to 19 of its two words.
        // The data words themselves keep the padding.
        value &= lowBitsMask(count_);
    }
    request_ = Request{command_, address_, count_, value};
    index_ = 0;
    return true;
}

void RequestDecoder::abandon(std::size_t bytesDropped) {
    skipped_ += bytesDropped;
    index_ = 0;
}

void RequestDecoder::discardPartial() {
    // Between requests there is nothing to drop, and the skipped count stays as it is.
    if (index_ != 0) {
        abandon(index_);
    }
}

}  // namespace zynsim
