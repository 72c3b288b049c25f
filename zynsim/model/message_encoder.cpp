/*
 * Splits words and longs into nibbles, low part first, and appends one tagged byte for each to the
 * caller's vector.
 */
#include "zynsim/model/message_encoder.h"

#include "zynsim/model/wire_format.h"

namespace zynsim {

void MessageEncoder::putWord(std::uint16_t word) {
    for (std::size_t n = 0; n < wire::kBytesPerWord; ++n) {
        const auto nibble = static_cast<std::uint8_t>((word >> (n * wire::kNibbleBits)) & wire::kNibbleMask);
        // The position counts from start_, so bytes already in the vector do not shift the tags.
        out_.push_back(static_cast<std::uint8_t>(nibble | wire::tagForByte(out_.size() - start_)));
    }
}

void MessageEncoder::putLong(std::uint32_t value) {
    putWord(static_cast<std::uint16_t>(value));
    putWord(static_cast<std::uint16_t>(value >> wire::kWordBits));
}

}  // namespace zynsim
