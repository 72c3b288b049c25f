#include "tests/zynlink/fake_module.h"

#include <algorithm>

#include "tests/support/module/wire_bytes.h"

namespace zynlink_test {

using namespace wire_test;

void PrintTo(const Transfer& transfer, std::ostream* os) {
    *os << "{command " << transfer.command << ", address 0x" << std::hex << transfer.address << std::dec << ", count "
        << transfer.count << ", value " << transfer.value << "}";
}

bool FakeModule::bit(std::uint32_t address) const {
    const auto word = words_.find(address / 16);
    return word != words_.end() && ((std::uint32_t{word->second} >> (address % 16)) & 1u) != 0;
}

void FakeModule::setBit(std::uint32_t address, bool value) {
    auto& word = words_[address / 16];
    const auto mask = static_cast<std::uint16_t>(1u << (address % 16));
    word = static_cast<std::uint16_t>(value ? (word | mask) : (word & ~mask));
}

std::uint32_t FakeModule::bits(std::uint32_t address, std::uint32_t bitCount) const {
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < bitCount && i < 32; ++i) {
        value |= std::uint32_t{bit(address + i)} << i;
    }
    return value;
}

void FakeModule::receive(std::span<const std::uint8_t> bytes) {
    const std::vector<std::uint16_t> words = decodeWords(bytes);
    if (words.size() < 6) {
        return;
    }
    Transfer transfer{longAt(words, 0), longAt(words, 2), longAt(words, 4), 0};
    if (transfer.command == 1) {
        for (std::uint32_t i = 0; i < transfer.count && 6 + i / 16 < words.size(); ++i) {
            setBit(transfer.address + i, ((std::uint32_t{words[6 + i / 16]} >> (i % 16)) & 1u) != 0);
        }
        if (words.size() > 6) {
            transfer.value = words[6] | (words.size() > 7 ? std::uint32_t{words[7]} << 16 : 0);
        }
    } else if (transfer.command == 2 && words.size() >= 8) {
        std::vector<std::uint16_t> data;
        const std::uint32_t firstWord = transfer.address / 16;
        for (std::uint32_t k = 0; k < transfer.count / 16; ++k) {
            const auto word = words_.find(firstWord + k);
            data.push_back(word == words_.end() ? std::uint16_t{0} : word->second);
        }
        const auto reply = readReply(transfer.address, transfer.count, longAt(words, 6), data);
        pending_.insert(pending_.end(), reply.begin(), reply.end());
    }
    transfers_.push_back(transfer);
}

std::size_t FakeModule::deliver(std::span<std::uint8_t> out) {
    const std::size_t count = std::min(out.size(), pending_.size());
    std::copy_n(pending_.begin(), count, out.begin());
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(count));
    return count;
}

}  // namespace zynlink_test
