// What the CAN and LIN decoders share: reading fields of the image while
// noting what is unknown and which comparators the program refers to, the
// record of values no program of this system writes, and the operand codes.
#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>

#include "module_map/condition_codes.h"
#include "module_map/field.h"
#include "module_map/instances.h"
#include "module_map/operator_codes.h"
#include "tools/zynctl/register_catalog.h"
#include "tools/zynctl/register_image.h"

namespace zynctl {

using Json = nlohmann::ordered_json;

// Reads the image by register, as the module map names them: a register
// that is not in the map does not compile.
class FieldReader {
public:
    explicit FieldReader(const RegisterImage& image) : image_(image) {}

    // The register's value; an unknown one is listed in unknown().
    std::optional<std::uint64_t> operator()(const module_map::Field& reg, std::uint32_t instance);
    // The same without listing it: for registers a program may leave alone.
    std::optional<std::uint64_t> probe(const module_map::Field& reg, std::uint32_t instance) const {
        return image_.named(reg, instance);
    }
    // A field written by address.
    std::optional<std::uint32_t> fieldValue(const module_map::Field& field) const {
        return image_.field(field.address, field.width);
    }
    // Marks a register as part of the program, so it is no leftover.
    void use(const module_map::Field& reg, std::uint32_t instance) {
        used_.insert(module_map::instanceAddress(reg.address, instance));
    }
    bool used(const module_map::Field& reg, std::uint32_t instance) const {
        return used_.count(module_map::instanceAddress(reg.address, instance)) != 0;
    }

    // A value that no program of this system writes there.
    void unmapped(const module_map::Field& reg, std::uint32_t instance, std::uint64_t value, std::string why);

    Json& unmappedList() { return unmapped_; }
    Json& unknownList() { return unknown_; }

private:
    const RegisterImage& image_;
    // Registers by the address of their instance.
    std::set<std::uint32_t> used_;
    std::set<std::uint32_t> unknownSeen_;
    Json unmapped_ = Json::array();
    Json unknown_ = Json::array();
};

// Operator types 1..6 by operand code; 7 and 8 are the range forms of 1 and
// 2 and share their codes, so only the bounds tell them apart.
using module_map::operatorOfCode;

// The operator type an identifier evaluator holds (its code shifted above
// the comparator bits), and the same for the data, timer and counter
// evaluators (code ORed with the comparator).
constexpr std::optional<int> idEvaluatorOperator(std::uint64_t evaluator) {
    return operatorOfCode((evaluator & ~std::uint64_t{module_map::condition::kIdComparatorBits}) >>
                          module_map::condition::kIdCodeShift);
}
constexpr std::optional<int> dataEvaluatorOperator(std::uint64_t evaluator) {
    return operatorOfCode(evaluator & ~std::uint64_t{module_map::condition::kDataComparatorBits});
}

// Operator 1 or 2 whose bounds differ was written as its range form 7 or 8.
int withRangeForm(int op, bool boundsDiffer);

// The registers of one data comparator: mask and bounds.
struct DataComparator {
    module_map::Field mask;
    module_map::Field lower;
    module_map::Field upper;
};

// The data condition an enabled data evaluator with operator op names: its
// bounds and mask as bytes, the comparator marked as used. Nullopt when a
// part is unknown.
std::optional<Json> dataCondition(FieldReader& fields, const DataComparator& registers, std::uint32_t comparator,
                                  int op);

// The eight bytes of a 64-bit data register, byte 0 first.
Json dataBytes(std::uint64_t value);

std::string hex(std::uint64_t value);

// The -1 a program writes for a value it has no code for, as a register of
// that width holds it: all bits set.
constexpr std::uint64_t allOnes(const module_map::Field& reg) {
    return lowBits(~std::uint64_t{0}, reg.width);
}

// "4, 8 or 12": the values in their order, the last joined by "or".
std::string orList(std::span<const std::uint64_t> values);

}  // namespace zynctl
