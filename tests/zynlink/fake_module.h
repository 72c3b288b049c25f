// A module at the other end of the recording D2XX double: it keeps a bit
// addressed register space, applies write requests and answers read requests
// in the wire format, from its space. It trusts what it receives; the tests
// check the requests themselves.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <vector>

#include "tests/support/d2xx/d2xx_double.h"

namespace zynlink_test {

struct Transfer {
    std::uint32_t command;
    std::uint32_t address;
    std::uint32_t count;  // bit count (write) or count field (read)
    std::uint32_t value;  // the first 32 data bits of a write, 0 for a read

    friend bool operator==(const Transfer&, const Transfer&) = default;
};

void PrintTo(const Transfer& transfer, std::ostream* os);

class FakeModule : public d2xx_double::Peer {
public:
    void receive(std::span<const std::uint8_t> bytes) override;
    std::size_t deliver(std::span<std::uint8_t> out) override;
    void discardPending() override { pending_.clear(); }

    std::uint32_t bits(std::uint32_t address, std::uint32_t bitCount) const;
    void setWord(std::uint32_t wordIndex, std::uint16_t word) { words_[wordIndex] = word; }
    const std::vector<Transfer>& transfers() const { return transfers_; }

private:
    bool bit(std::uint32_t address) const;
    void setBit(std::uint32_t address, bool value);

    std::map<std::uint32_t, std::uint16_t> words_;
    std::vector<std::uint8_t> pending_;
    std::vector<Transfer> transfers_;
};

}  // namespace zynlink_test
