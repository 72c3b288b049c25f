// Builds a message in the wire format: nibbles with their sequence tags,
// starting again at tag 0x00.
#pragma once

#include <cstdint>
#include <vector>

namespace zynsim {

class MessageEncoder {
public:
    explicit MessageEncoder(std::vector<std::uint8_t>& out) : out_(out), start_(out.size()) {}

    void putWord(std::uint16_t word);
    void putLong(std::uint32_t value);

private:
    std::vector<std::uint8_t>& out_;
    std::size_t start_;
};

}  // namespace zynsim
