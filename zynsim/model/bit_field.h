// Bit-field arithmetic shared by the register space and the module model.
#pragma once

#include <algorithm>
#include <cstdint>

namespace zynsim {

inline constexpr std::uint32_t kMaxFieldWidth = 64;

// The low width bits set; width 0 to 64.
constexpr std::uint64_t lowBitsMask(std::uint32_t width) {
    return width >= kMaxFieldWidth ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1;
}

inline constexpr std::uint32_t kBitsPerWord = 16;

// The field [address, address + width) of a space of 16-bit words, width 0
// to 64; wordAt(index) gives the word holding bits 16 × index onward. The
// field wraps around at the end of the 32-bit address space.
template <typename WordAt>
std::uint64_t gatherBits(std::uint32_t address, std::uint32_t width, const WordAt& wordAt) {
    std::uint64_t value = 0;
    for (std::uint32_t done = 0; done < width;) {
        const std::uint32_t at = address + done;
        const std::uint32_t bitInWord = at % kBitsPerWord;
        const std::uint32_t chunk = std::min(kBitsPerWord - bitInWord, width - done);
        const std::uint64_t word = wordAt(at / kBitsPerWord);
        value |= ((word >> bitInWord) & lowBitsMask(chunk)) << done;
        done += chunk;
    }
    return value;
}

}  // namespace zynsim
