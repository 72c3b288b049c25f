#include "bench/can_trigger_programs.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "vantrel/trigger/can_condition_kinds.h"

namespace can_programs {
namespace {

constexpr std::int32_t kBitRate = 500000;
constexpr std::size_t kDataBytes = 8;

void setBus(vantrel::CanTriggerSettings& settings) {
    settings.busProtocol = 1;
    settings.samplePointLocation = 70;
    settings.syncJumpWidth = 1;
    settings.ackEnable = true;
}

void prepare(vantrel::ModuleController& controller) {
    // A clocking query has run before: the programs set the clock up again.
    controller.actualBitRate = kBitRate;
    controller.canTriggerSettings = vantrel::CanTriggerSettings{};
    controller.advancedTriggerSettings = vantrel::AdvancedTriggerSettings{};
    setBus(controller.canTriggerSettings);
}

// Condition k: kind, frame format and identifier operator, data bytes k*8..
struct ConditionRow {
    std::int16_t kind;
    std::int16_t frameFormat;
    std::int16_t idOperator;
    std::int16_t dataOperator;
    std::int16_t dlc;
};

void setCondition(vantrel::CanTriggerSettings& settings, std::size_t k, const ConditionRow& row) {
    settings.conditionType[k] = row.kind;
    settings.frameFormat[k] = row.frameFormat;
    settings.idEnabled[k] = true;
    settings.idOperator[k] = row.idOperator;
    settings.idValue1[k] = 0x120 + static_cast<std::int32_t>(k);
    settings.idValue2[k] = 0x130 + static_cast<std::int32_t>(k);
    settings.dataOperator[k] = row.dataOperator;
    settings.dlc[k] = row.dlc;
    for (std::size_t byte = 0; byte < kDataBytes; ++byte) {
        settings.dataValue1[kDataBytes * k + byte] = static_cast<std::int16_t>(byte);
        settings.dataValue2[kDataBytes * k + byte] = static_cast<std::int16_t>(0x80 + byte);
        settings.dataMask[kDataBytes * k + byte] = 0xFF;
    }
}

void setConditions(vantrel::CanTriggerSettings& settings, std::span<const ConditionRow> rows) {
    std::fill(settings.conditionType.begin(), settings.conditionType.end(),
              vantrel::conditionTypeOf(vantrel::CanConditionKind::unused));
    for (std::size_t k = 0; k < rows.size(); ++k) {
        setCondition(settings, k, rows[k]);
    }
}

constexpr std::array kNormalConditions{ConditionRow{5, 1, 7, 8, 8}};
constexpr std::array kLogicalConditions{
    ConditionRow{5, 2, 1, 1, 4},
    ConditionRow{4, 2, 1, 1, 4},
    ConditionRow{1, 2, 1, 1, 4},
};
// Frame conditions in state 0, timer and counter conditions after them.
constexpr std::array kAdvancedConditions{
    ConditionRow{5, 1, 7, 8, 8},  ConditionRow{4, 2, 1, 1, 4},  ConditionRow{14, 1, 1, 1, 0},
    ConditionRow{15, 1, 1, 1, 0}, ConditionRow{16, 1, 1, 1, 0}, ConditionRow{17, 1, 1, 1, 0},
};
// Per phrase three action codes: go to state 1 and start timer 0; go to
// state 2 and count; fire and stop; and so on (18: no action).
constexpr std::array<std::int16_t, std::size_t{vantrel::kCanConditionCount} * vantrel::kActionsPerPhrase>
    kAdvancedActions{12, 1, 5, 13, 2, 6, 0, 18, 18, 11, 3, 7, 12, 4, 8, 0, 9, 10};

bool runNormal(vantrel::ModuleController& controller) {
    return controller.programNormalTrigger();
}
bool runLogical(vantrel::ModuleController& controller) {
    return controller.programLogicalTrigger();
}
bool runAdvanced(vantrel::ModuleController& controller) {
    return controller.programAdvancedTrigger() != 0;
}

}  // namespace

void configureNormal(vantrel::ModuleController& controller) {
    prepare(controller);
    setConditions(controller.canTriggerSettings, kNormalConditions);
}

void configureLogical(vantrel::ModuleController& controller) {
    prepare(controller);
    setConditions(controller.canTriggerSettings, kLogicalConditions);
}

void configureAdvanced(vantrel::ModuleController& controller) {
    prepare(controller);
    setConditions(controller.canTriggerSettings, kAdvancedConditions);
    vantrel::AdvancedTriggerSettings& advanced = controller.advancedTriggerSettings;
    advanced.timer0Value.fill(1000000);
    advanced.timer1Value.fill(0x123456789);
    advanced.counter0Value.fill(10);
    advanced.counter1Value.fill(20);
    advanced.timerCounterOperator.fill(3);
    advanced.phraseActions = kAdvancedActions;
}

const std::array<Program, 3> kPrograms{{
    {"Normal", configureNormal, runNormal},
    {"Logical", configureLogical, runLogical},
    {"Advanced", configureAdvanced, runAdvanced},
}};

}  // namespace can_programs
