#include "zynsim/model/faults.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "zynsim/model/wire_format.h"

namespace zynsim {

namespace {

constexpr std::int64_t kFirstEchoField = 1;
constexpr std::int64_t kLastEchoField = 4;
// Flipping the lowest bit of a nibble changes the value and keeps the tag.
constexpr std::uint8_t kValueFlip = 0x01;
// Flipping one tag bit keeps the nibble and breaks the sequence.
constexpr std::uint8_t kTagFlip = wire::kTagStep;

}  // namespace

EchoField Faults::echoFieldFromNumber(std::int64_t number) {
    if (number < kFirstEchoField || number > kLastEchoField) {
        throw std::invalid_argument(
            "echo field must be 1 (command code), 2 (address), 3 (count field) or "
            "4 (snapshot flag), not " +
            std::to_string(number));
    }
    return static_cast<EchoField>(number);
}

void Faults::shortenNextReply(std::uint32_t bytes) {
    if (bytes == 0) {
        throw std::invalid_argument("a short reply must lack at least 1 byte");
    }
    shortenBy_ = bytes;
}

bool Faults::armed() const {
    return withhold_ || shortenBy_ != 0 || wrongTagAt_.has_value() || wrongEcho_.has_value();
}

bool Faults::applyTo(std::vector<std::uint8_t>& reply) {
    const Faults armedNow = *this;
    clear();
    if (armedNow.withhold_) {
        return false;
    }
    if (armedNow.wrongEcho_) {
        const std::size_t first = (static_cast<std::size_t>(*armedNow.wrongEcho_) - 1) * wire::kBytesPerLong;
        if (first < reply.size()) {
            reply[first] ^= kValueFlip;
        }
    }
    if (armedNow.wrongTagAt_ && *armedNow.wrongTagAt_ < reply.size()) {
        reply[*armedNow.wrongTagAt_] ^= kTagFlip;
    }
    reply.resize(reply.size() - std::min<std::size_t>(armedNow.shortenBy_, reply.size()));
    return true;
}

}  // namespace zynsim
