#include "zynsim/model/module_model.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>

#include "zynsim/model/bit_field.h"
#include "zynsim/model/module_layout.h"
#include "zynsim/model/message_encoder.h"

namespace zynsim {

namespace {

constexpr std::uint32_t kWordBits = wire::kWordBits;
constexpr std::uint32_t kAlignMask = ~(kWordBits - 1);
constexpr std::uint32_t kReadOnlyWordsEnd = RegisterSpace::wordIndex(kReadOnlyRegionEnd);

std::uint64_t steadyMicroseconds() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

void checkWidth(std::uint32_t width) {
    if (width == 0 || width > kMaxFieldWidth) {
        throw std::invalid_argument("width must be 1 to 64 bits, not " + std::to_string(width));
    }
}

// Up to 16 field bits starting at field bit offset, from the data words.
std::uint32_t fieldBits(std::span<const std::uint16_t> words, std::uint32_t offset, std::uint32_t width) {
    const std::size_t first = offset / kWordBits;
    const std::uint32_t low = words[first];
    const std::uint32_t high = first + 1 < words.size() ? words[first + 1] : 0U;
    const std::uint32_t pair = low | (high << kWordBits);
    return static_cast<std::uint32_t>((pair >> (offset % kWordBits)) & lowBitsMask(width));
}

}  // namespace

ModuleModel::ModuleModel() : ModuleModel(steadyMicroseconds) {}

ModuleModel::ModuleModel(MicrosecondClock clock) : clock_(std::move(clock)) {
    if (!clock_) {
        throw std::invalid_argument("the module model needs a clock");
    }
    reset();
}

void ModuleModel::reset() {
    space_.clear();
    for (const module_map::FieldValue& fixed : kPowerOnValues) {
        space_.writeBits(fixed.field.address, fixed.field.width, fixed.value);
    }
    powerOnAt_ = clock_();
    requestsDecoded_ = 0;
    repliesSent_ = 0;
    decoder_ = RequestDecoder{};  // its count of skipped bytes too
    clearRequests();
    faults_.clear();
}

void ModuleModel::receive(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& reply) {
    for (const std::uint8_t byte : bytes) {
        if (decoder_.push(byte)) {
            handleRequest(reply);
        }
    }
}

std::size_t ModuleModel::receive(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& reply,
                                 std::uint64_t requestLimit) {
    std::uint64_t completed = 0;
    std::size_t taken = 0;
    while (taken < bytes.size() && completed < requestLimit) {
        if (decoder_.push(bytes[taken++])) {
            handleRequest(reply);
            ++completed;
        }
    }
    return taken;
}

void ModuleModel::handleRequest(std::vector<std::uint8_t>& reply) {
    const Request& request = decoder_.request();
    ++requestsDecoded_;
    record(request);
    if (request.command == wire::Command::write) {
        applyWrite(request, decoder_.dataWords());
    } else {
        answerRead(request, reply);
    }
}

void ModuleModel::record(const Request& request) {
    if (history_.size() == kHistoryLimit) {
        history_.pop_front();
        historyTimes_.pop_front();
        historyReturned_.pop_front();
    }
    history_.push_back(request);
    historyTimes_.push_back(clock_() - powerOnAt_);
    historyReturned_.push_back(0);
}

void ModuleModel::applyWrite(const Request& request, std::span<const std::uint16_t> words) {
    // Piece by piece within aligned words, so that each piece lies wholly
    // inside or outside the read-only region (whose end is word-aligned).
    for (std::uint32_t done = 0; done < request.bitCount;) {
        const std::uint32_t at = request.address + done;  // wraps at 2^32 by design
        const std::uint32_t chunk = std::min(kWordBits - (at % kWordBits), request.bitCount - done);
        if (RegisterSpace::wordIndex(at) >= kReadOnlyWordsEnd) {
            space_.writeBits(at, chunk, fieldBits(words, done, chunk));
        }
        done += chunk;
    }
}

void ModuleModel::answerRead(const Request& request, std::vector<std::uint8_t>& reply) {
    std::vector<std::uint8_t> message;
    const std::uint32_t span = request.bitCount / kWordBits;
    message.reserve(wire::kReplyHeaderLength + wire::kBytesPerWord * span);
    MessageEncoder encoder(message);
    encoder.putLong(static_cast<std::uint32_t>(wire::Command::read));
    encoder.putLong(request.address);
    encoder.putLong(request.bitCount);
    encoder.putLong(static_cast<std::uint32_t>(request.value));
    const std::uint32_t firstWord = RegisterSpace::wordIndex(request.address & kAlignMask);
    constexpr std::uint32_t kRememberedWords = 64 / kWordBits;
    std::uint64_t returned = 0;
    for (std::uint32_t k = 0; k < span; ++k) {
        // The aligned words wrap around at the end of the address space.
        const std::uint16_t word = wordAt((firstWord + k) & RegisterSpace::kLastWordIndex);
        encoder.putWord(word);
        if (k < kRememberedWords) {
            returned |= std::uint64_t{word} << (k * kWordBits);
        }
    }
    historyReturned_.back() = returned;  // record() came first
    ++repliesSent_;
    if (faults_.applyTo(message)) {
        reply.insert(reply.end(), message.begin(), message.end());
    }
}

std::uint64_t ModuleModel::liveValue(std::uint32_t registerIndex) const {
    const LiveRegister& live = kLiveRegisters[registerIndex];
    std::uint64_t value = 0;
    switch (live.source) {
        case LiveSource::microsecondsSincePowerOn:
            value = clock_() - powerOnAt_;
            break;
        case LiveSource::requestsDecoded:
            value = requestsDecoded_;
            break;
        case LiveSource::repliesSent:
            value = repliesSent_;
            break;
    }
    return value & lowBitsMask(live.field.width);
}

std::uint16_t ModuleModel::wordAt(std::uint32_t index) const {
    std::uint64_t word = space_.word(index);
    const std::uint64_t wordStart = std::uint64_t{index} * kWordBits;
    const std::uint64_t wordEnd = wordStart + kWordBits;
    for (std::uint32_t r = 0; r < kLiveRegisters.size(); ++r) {
        const module_map::Field& live = kLiveRegisters[r].field;
        const std::uint64_t start = std::max<std::uint64_t>(live.address, wordStart);
        const std::uint64_t end = std::min<std::uint64_t>(std::uint64_t{live.address} + live.width, wordEnd);
        if (start >= end) {
            continue;
        }
        const auto width = static_cast<std::uint32_t>(end - start);
        const std::uint64_t bits = (liveValue(r) >> (start - live.address)) & lowBitsMask(width);
        const std::uint64_t shift = start - wordStart;
        word = (word & ~(lowBitsMask(width) << shift)) | (bits << shift);
    }
    return static_cast<std::uint16_t>(word);
}

std::uint64_t ModuleModel::peek(std::uint32_t address, std::uint32_t width) const {
    checkWidth(width);
    return gatherBits(address, width, [this](std::uint32_t index) { return wordAt(index); });
}

void ModuleModel::poke(std::uint32_t address, std::uint32_t width, std::uint64_t value) {
    checkWidth(width);
    if ((value & ~lowBitsMask(width)) != 0) {
        throw std::invalid_argument("value " + std::to_string(value) + " does not fit in " + std::to_string(width) +
                                    " bits");
    }
    space_.writeBits(address, width, value);
}

}  // namespace zynsim
