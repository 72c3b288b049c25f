// The CAN trigger programs the benchmarks measure: each with the fullest
// conditions its trigger takes, so that every encoder has its part.
#pragma once

#include <array>
#include <string_view>

#include "vantrel/native/module_controller.h"

namespace can_programs {

struct Program {
    std::string_view name;
    // Sets the controller's trigger settings to the program's conditions.
    void (*configure)(vantrel::ModuleController& controller);
    // Writes the trigger program to the module; true when the module took it.
    bool (*run)(vantrel::ModuleController& controller);
};

// The fullest Normal condition: identifier range, frame type, data range and dlc.
void configureNormal(vantrel::ModuleController& controller);
// Three conditions: data with dlc, data, event, all with identifiers.
void configureLogical(vantrel::ModuleController& controller);
// Six phrases over three states, with timer and counter conditions and actions.
void configureAdvanced(vantrel::ModuleController& controller);

extern const std::array<Program, 3> kPrograms;

}  // namespace can_programs
