// The module's named registers as zynctl needs them: address of an instance,
// width, and the way back from a module bit address to a register or field
// name. The one place that reads the module map's registers by name.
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

// The field of a named register's instance; nullopt for a name the module
// does not have.
std::optional<RegisterField> registerField(std::string_view name, std::uint32_t instance);

// The field a module bit address starts, for messages: "TSPhrase3[1]", or the
// upper half of a two-part register "TRMaskCanFrameDataMR[0]+32", a field
// written by address ("ClockingActualRate"), or the address in hex.
std::string describeAddress(std::uint32_t address);

}  // namespace zynctl
