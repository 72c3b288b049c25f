// One step of a fixed trigger program: a named register and its value.
#pragma once

#include <cstdint>
#include <span>

#include "module_map/trigger_program.h"

namespace vantrel {

class ModuleController;

using RegisterWrite = module_map::FieldValue;

// Writes the steps in order, all at one instance. A failed write shows only
// in errorCode; the remaining steps are written all the same.
void writeAll(ModuleController& controller, std::span<const RegisterWrite> steps, std::int32_t instance);

}  // namespace vantrel
