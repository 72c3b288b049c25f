// Whether the module's comparators can hold an Advanced trigger program.
#pragma once

#include "vantrel/trigger/can_trigger_settings.h"

namespace vantrel {

// False when a timer or counter condition sits in phrase 0 or 1 (it would
// need comparator -2 or -1) or when more than four phrases hold data
// conditions (the data evaluator names comparators 0 to 3 only). Such a
// program is refused whole, before the module is touched.
bool advancedProgramFitsComparators(const CanTriggerSettings& settings);

}  // namespace vantrel
