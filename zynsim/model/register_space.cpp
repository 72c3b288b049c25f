/*
 * Stores bit fields of any alignment in a sparse map of 16-bit words. A write is cut at word
 * boundaries, and each piece is merged into its word so that neighbouring bits survive.
 */
#include "zynsim/model/register_space.h"

#include <algorithm>

#include "zynsim/model/bit_field.h"
#include "zynsim/model/wire_format.h"

namespace zynsim {

namespace {

constexpr std::uint32_t kBitInWordMask = wire::kWordBits - 1;

}  // namespace

std::uint16_t RegisterSpace::word(std::uint32_t index) const {
    const auto found = words_.find(index);
    return found == words_.end() ? std::uint16_t{0} : found->second;
}

void RegisterSpace::writeBits(std::uint32_t address, std::uint32_t width, std::uint64_t value) {
    for (std::uint32_t done = 0; done < width;) {
        // Unsigned addition carries a field past the last address back to 0.
        const std::uint32_t at = address + done;
        const std::uint32_t bitInWord = at & kBitInWordMask;
        const std::uint32_t chunk = std::min(wire::kWordBits - bitInWord, width - done);
        // An 8-bit field at 0x1C first fills bits 12 to 15 of word 1 under mask 0xF000, then bits
        // 0 to 3 of word 2 from value bits 4 to 7.
        const std::uint64_t mask = lowBitsMask(chunk) << bitInWord;
        const std::uint64_t bits = ((value >> done) << bitInWord) & mask;
        const std::uint32_t index = wordIndex(at);
        const auto updated = static_cast<std::uint16_t>((std::uint64_t{word(index)} & ~mask) | bits);
        if (updated == 0) {
            words_.erase(index);  // keeps the space sparse
        } else {
            words_[index] = updated;
        }
        done += chunk;
    }
}

}  // namespace zynsim
