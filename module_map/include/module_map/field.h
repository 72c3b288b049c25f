// One field of the module's register space: a run of bits starting at a
// module bit address.
#pragma once

#include <cstdint>
#include <string_view>

namespace module_map {

struct Field {
    std::string_view name;
    std::uint32_t address;  // module bit address of the first bit (instance 0)
    std::uint32_t width;    // in bits

    // A register is named by its text wherever the text is what the caller
    // hands on (the register map's lookup takes names).
    constexpr operator std::string_view() const noexcept { return name; }  // NOLINT(google-explicit-constructor)
};

// A value for a field: one step of a fixed write sequence, or what the field
// holds from power-on.
struct FieldValue {
    Field field;
    std::uint32_t value;
};

}  // namespace module_map
