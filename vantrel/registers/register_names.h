// The names of the ZYN module's registers, one constant per register, in
// the order of the register table. Write reg::TriggerFsmControl where a
// register is meant, never the text itself; each constant is the register's
// text where a name is asked for, and carries its address and width.
#pragma once

#include "module_map/registers.h"

namespace vantrel {

namespace reg = module_map::reg;

}  // namespace vantrel
