// The whole description of the module: the named registers and the fields
// written by address share one address space and never overlap. Beside
// them, the trigger program's sizes and the codes the host writes into it.
#pragma once

#include <cstddef>

#include "module_map/action_codes.h"
#include "module_map/condition_codes.h"
#include "module_map/fields.h"
#include "module_map/instances.h"
#include "module_map/operator_codes.h"
#include "module_map/regions.h"
#include "module_map/registers.h"
#include "module_map/trigger_program.h"

namespace module_map {

namespace map_checks {

constexpr bool overlaps(const Field& a, const Field& b) {
    return a.address < b.address + b.width && b.address < a.address + a.width;
}

constexpr bool fieldsStandApart() {
    for (std::size_t i = 0; i < field::kFields.size(); ++i) {
        const Field& unnamed = field::kFields[i];
        if (unnamed.width == 0 || regionOf(unnamed.address).access != Access::readWrite ||
            registerNamed(unnamed.name) != nullptr) {
            return false;
        }
        for (const Field& named : kRegisters) {
            if (overlaps(unnamed, named)) {
                return false;
            }
        }
        for (std::size_t j = i + 1; j < field::kFields.size(); ++j) {
            if (overlaps(unnamed, field::kFields[j]) || unnamed.name == field::kFields[j].name) {
                return false;
            }
        }
    }
    return true;
}

static_assert(fieldsStandApart(), "an unnamed field overlaps another field or a named register");

}  // namespace map_checks

}  // namespace module_map
