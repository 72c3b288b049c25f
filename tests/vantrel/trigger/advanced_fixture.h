// The simulated module with CAN bus settings that work, all six phrases
// unused and no actions: each test sets what it is about.
#pragma once

#include <cstdint>

#include "tests/support/module/simulated_module_fixture.h"
#include "vantrel/trigger/can_condition_kinds.h"

namespace advanced_test {

class AdvancedFixture : public trigger_module_test::SimulatedModuleFixture {
protected:
    AdvancedFixture() {
        can.busProtocol = 1;
        can.samplePointLocation = 70;
        can.syncJumpWidth = 1;
        can.ackEnable = true;
        controller.actualBitRate = 500000;
        can.conditionType.fill(vantrel::conditionTypeOf(vantrel::CanConditionKind::unused));
        advanced.phraseActions.fill(kNoAction);
    }

    // A code outside 0 to 13: the place holds no action.
    static constexpr std::int16_t kNoAction = 14;

    vantrel::AdvancedTriggerSettings& advanced = controller.advancedTriggerSettings;
};

}  // namespace advanced_test
