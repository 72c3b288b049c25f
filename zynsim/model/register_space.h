// The module's bit-addressed register space: 2^32 bits, stored sparsely as
// 16-bit words aligned on multiples of 16 bits. Absent words read 0.
#pragma once

#include <cstdint>
#include <unordered_map>

namespace zynsim {

class RegisterSpace {
public:
    static constexpr unsigned kWordShift = 4;  // 16 bits a word
    static constexpr std::uint32_t kLastWordIndex = ~std::uint32_t{0} >> kWordShift;

    // Index of the word that holds a bit address.
    static constexpr std::uint32_t wordIndex(std::uint32_t address) { return address >> kWordShift; }

    std::uint16_t word(std::uint32_t index) const;
    // Sets the field [address, address + width), width 0 to 64, from the low
    // bits of value; the field wraps around at the end of the address space.
    void writeBits(std::uint32_t address, std::uint32_t width, std::uint64_t value);
    void clear() { words_.clear(); }
    std::size_t storedWords() const { return words_.size(); }

private:
    std::unordered_map<std::uint32_t, std::uint16_t> words_;
};

}  // namespace zynsim
