// What is known of the module's register space: the fields read from the
// module, or written by one call in a log. A field is one transfer of at
// most 32 bits at a module bit address; a register wider than 32 bits is its
// two transfers, at its address and 32 bits above.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "module_map/field.h"

namespace zynctl {

class RegisterImage {
public:
    // Keeps the low `width` bits of value, as the module does; a width of 0
    // or above 32 is no transfer and is ignored.
    void set(std::uint32_t address, std::uint32_t width, std::uint32_t value);

    // The field as stored, cut to `width` bits; nullopt when nothing is known
    // at the address.
    std::optional<std::uint32_t> field(std::uint32_t address, std::uint32_t width) const;

    // One instance of a register, assembled from its transfers; nullopt when
    // a part of it is unknown.
    std::optional<std::uint64_t> named(const module_map::Field& reg, std::uint32_t instance) const;

    bool empty() const { return fields_.empty(); }

private:
    struct Field {
        std::uint32_t width;
        std::uint32_t value;
    };
    std::map<std::uint32_t, Field> fields_;
};

// The low `width` bits of value (width 0..64).
constexpr std::uint64_t lowBits(std::uint64_t value, std::uint32_t width) {
    return width >= 64 ? value : value & ((std::uint64_t{1} << width) - 1);
}

}  // namespace zynctl
