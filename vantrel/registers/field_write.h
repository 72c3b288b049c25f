// Writes of module fields that are written by bit address rather than by
// register name: the unnamed fields, and the named ones that the programs
// address directly all the same.
#pragma once

#include <cstdint>

#include "module_map/field.h"

namespace vantrel {

class ModuleController;

// writeBits at the field's address with its width; a failure shows in
// errorCode.
void writeField(ModuleController& controller, const module_map::Field& field, std::int32_t value,
                std::uint32_t& detail);

}  // namespace vantrel
