// The field writes the module received, decoded from the requests the
// recording D2XX double saw, and the writes a test expects, built from
// register names.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string_view>
#include <vector>

namespace trigger_test {

struct FieldWrite {
    std::uint32_t address;
    std::uint32_t bitCount;
    std::uint32_t value;  // the value words that travelled: 16 bits up to 16-bit fields
    friend bool operator==(const FieldWrite&, const FieldWrite&) = default;
};

std::ostream& operator<<(std::ostream& out, const FieldWrite& write);

// Every write request sent since the double's calls were last cleared.
std::vector<FieldWrite> recordedFieldWrites();

// A write of value to register name at instance, as it travels. A register
// wider than 32 bits gives its two halves, low first.
FieldWrite expectedWrite(std::string_view name, std::int32_t instance, std::int32_t value);
// The same, as a sequence of one write for building longer ones.
std::vector<FieldWrite> one(std::string_view name, std::int32_t instance, std::int32_t value);
std::vector<FieldWrite> expectedWideWrite(std::string_view name, std::int32_t instance, std::int32_t high,
                                          std::int32_t low);

// The writes of list that go to register name at any instance.
std::vector<FieldWrite> writesTo(const std::vector<FieldWrite>& list, std::string_view name);

// The writes of list after the first run of block; empty when block never
// occurs.
std::vector<FieldWrite> writesAfter(const std::vector<FieldWrite>& list, const std::vector<FieldWrite>& block);

// Concatenation, for building expected sequences.
std::vector<FieldWrite> concat(std::initializer_list<std::vector<FieldWrite>> parts);

// The instance of a register that address belongs to, or -1.
std::int32_t instanceOf(std::uint32_t address, std::string_view name);

}  // namespace trigger_test
