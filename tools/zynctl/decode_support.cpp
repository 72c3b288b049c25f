#include "tools/zynctl/decode_support.h"

#include <cstdio>

namespace zynctl {

std::optional<std::uint64_t> FieldReader::operator()(const module_map::Field& reg, std::uint32_t instance) {
    auto value = image_.named(reg, instance);
    if (!value && unknownSeen_.insert(module_map::instanceAddress(reg.address, instance)).second) {
        unknown_.push_back(Json{{"register", reg.name}, {"instance", instance}});
    }
    return value;
}

void FieldReader::unmapped(const module_map::Field& reg, std::uint32_t instance, std::uint64_t value, std::string why) {
    unmapped_.push_back(
        Json{{"register", reg.name}, {"instance", instance}, {"value", value}, {"reason", std::move(why)}});
}

int withRangeForm(int op, bool boundsDiffer) {
    const module_map::OperatorCode* plain = module_map::operatorOfType(op);
    if (!boundsDiffer || plain == nullptr) {
        return op;
    }
    for (const module_map::OperatorCode& row : module_map::kOperatorCodes) {
        if (row.range && row.code == plain->code) {
            return row.type;
        }
    }
    return op;
}

std::optional<Json> dataCondition(FieldReader& fields, const DataComparator& registers, std::uint32_t comparator,
                                  int op) {
    for (const module_map::Field& reg : {registers.mask, registers.lower, registers.upper}) {
        fields.use(reg, comparator);
    }
    const auto mask = fields(registers.mask, comparator);
    const auto lower = fields(registers.lower, comparator);
    const auto upper = fields(registers.upper, comparator);
    if (!mask || !lower || !upper) {
        return std::nullopt;
    }
    return Json{{"type", "data"},
                {"operator", withRangeForm(op, *lower != *upper)},
                {"lower", dataBytes(*lower)},
                {"upper", dataBytes(*upper)},
                {"mask", dataBytes(*mask)},
                {"comparator", comparator}};
}

Json dataBytes(std::uint64_t value) {
    constexpr int kBytes = 8;
    constexpr int kByteBits = 8;
    constexpr std::uint64_t kByteMask = 0xFF;
    Json bytes = Json::array();
    for (int k = 0; k < kBytes; ++k) {
        bytes.push_back((value >> (kByteBits * k)) & kByteMask);
    }
    return bytes;
}

std::string orList(std::span<const std::uint64_t> values) {
    std::string list;
    for (std::size_t k = 0; k < values.size(); ++k) {
        const char* joint = k == 0 ? "" : (k + 1 == values.size() ? " or " : ", ");
        list += joint + std::to_string(values[k]);
    }
    return list;
}

std::string hex(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

}  // namespace zynctl
