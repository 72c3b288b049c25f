// The module's registers as zynctl needs them: the address and width of one
// instance, and the way back from a module bit address to a register or
// field name. Registers are named by the module map's constants
// (module_map::reg::Name), so a misspelt one does not compile.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "module_map/field.h"
#include "module_map/instances.h"
#include "module_map/registers.h"

namespace zynctl {

namespace reg = module_map::reg;

struct RegisterField {
    std::string_view name;
    std::uint32_t address;  // instance included
    std::uint32_t width;
};

// The field of one instance of a register; a field written by address is
// its own instance 0.
constexpr RegisterField registerField(const module_map::Field& reg, std::uint32_t instance) {
    return {reg.name, module_map::instanceAddress(reg.address, instance), reg.width};
}

// The field a module bit address starts, for messages: "TSPhrase3[1]", or the
// upper half of a two-part register "TRMaskCanFrameDataMR[0]+32", a field
// written by address ("ClockingActualRate"), or the address in hex.
std::string describeAddress(std::uint32_t address);

}  // namespace zynctl
