// The module's named registers as zynctl needs them: address of an instance,
// width, and the way back from a module bit address to a register name. The
// one place that knows where the register table lives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zynctl {

struct RegisterField {
    std::string_view name;
    std::uint32_t address;  // instance included
    std::uint32_t width;
};

// Instance n of a register lies at its base address OR (n << 17).
inline constexpr std::uint32_t kInstanceShift = 17;

// The field of a named register's instance; nullopt for a name the module
// does not have.
std::optional<RegisterField> registerField(std::string_view name, std::uint32_t instance);

// The field a module bit address starts, for messages: "TSPhrase3[1]", or the
// upper half of a two-part register "TRMaskCanFrameDataMR[0]+32", or the
// address in hex when no named register starts there.
std::string describeAddress(std::uint32_t address);

}  // namespace zynctl
