// The Normal CAN trigger: one condition in phrase 0 of a one-phrase program.
#include <cstdint>

#include "vantrel/native/module_controller.h"
#include "vantrel/trigger/can_condition_writes.h"
#include "vantrel/trigger/can_program.h"

namespace vantrel {
namespace {

// Phrase, comparator and state of the one condition.
constexpr std::int32_t kPhrase0 = 0;
constexpr std::size_t kCondition0 = 0;

}  // namespace

bool ModuleController::programNormalTrigger() {
    return runCanProgram(*this, MachineAfterProgram::started, [this] {
        setUpSinglePhrase();
        writeCanCondition(*this, CanProgram::normal, canTriggerSettings, kCondition0, kPhrase0, kPhrase0);
    });
}

}  // namespace vantrel
