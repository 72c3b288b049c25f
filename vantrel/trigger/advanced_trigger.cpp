// The Advanced CAN trigger program: bus setup, states and actions, then the
// condition of each of the six phrases. The state machine is left stopped;
// the Java side starts it.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "vantrel/native/module_controller.h"
#include "vantrel/registers/register_names.h"
#include "vantrel/trigger/advanced_layout.h"
#include "vantrel/trigger/advanced_program_limits.h"
#include "vantrel/trigger/can_condition_kinds.h"
#include "vantrel/trigger/can_condition_writes.h"
#include "vantrel/trigger/can_program.h"
#include "vantrel/trigger/operand_codes.h"

namespace vantrel {
namespace {

constexpr int kWordBits = 32;

// Both bounds of a timer or counter condition hold the same value; the
// operator alone decides the comparison.
struct TimerCounterRegisters {
    module_map::Field lowerBound;
    module_map::Field upperBound;
    module_map::Field evaluator;
};
constexpr TimerCounterRegisters kTimer0{reg::TRGEValueCanTimer0, reg::TRLEValueCanTimer0, reg::TPEvalCanTimer0};
constexpr TimerCounterRegisters kTimer1{reg::TRGEValueCanTimer1, reg::TRLEValueCanTimer1, reg::TPEvalCanTimer1};
constexpr TimerCounterRegisters kCounter0{reg::TRGEValueCanCounter0, reg::TRLEValueCanCounter0, reg::TPEvalCanCounter0};
constexpr TimerCounterRegisters kCounter1{reg::TRGEValueCanCounter1, reg::TRLEValueCanCounter1, reg::TPEvalCanCounter1};

std::int32_t lowWord(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

std::int32_t highWord(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value) >> kWordBits));
}

std::size_t at(std::int32_t phrase) {
    return static_cast<std::size_t>(phrase);
}

// Writes the condition of one phrase after another, handing out the data
// comparators in phrase order.
class PhraseConditionWriter {
public:
    explicit PhraseConditionWriter(ModuleController& controller) : controller_(controller) {}

    void write(std::int32_t phrase) {
        const CanTriggerSettings& can = controller_.canTriggerSettings;
        const AdvancedTriggerSettings& advanced = controller_.advancedTriggerSettings;
        const ConditionPart parts = conditionKind(can.conditionType[at(phrase)]).advanced;

        writeCanCondition(controller_, CanProgram::advanced, can, at(phrase), phrase, dataComparator_);
        if (has(parts, ConditionPart::data)) {
            ++dataComparator_;
        }
        if (has(parts, ConditionPart::timer0)) {
            writeTimer(kTimer0, advanced.timer0Value, phrase);
        } else if (has(parts, ConditionPart::timer1)) {
            writeTimer(kTimer1, advanced.timer1Value, phrase);
        } else if (has(parts, ConditionPart::counter0)) {
            writeCounter(kCounter0, advanced.counter0Value, phrase);
        } else if (has(parts, ConditionPart::counter1)) {
            writeCounter(kCounter1, advanced.counter1Value, phrase);
        }
    }

private:
    // 48-bit bounds: the low word at the base address, bits 32 to 47 above it.
    void writeTimer(const TimerCounterRegisters& registers, std::span<const std::int64_t, kCanConditionCount> values,
                    std::int32_t phrase) {
        const std::int32_t comparator = timerCounterComparatorOf(phrase);
        const std::int64_t value = values[at(phrase)];
        controller_.writeRegister48(registers.lowerBound, lowWord(value), highWord(value), comparator, detail_);
        controller_.writeRegister48(registers.upperBound, lowWord(value), highWord(value), comparator, detail_);
        writeTimerCounterEvaluator(registers, comparator, phrase);
    }

    void writeCounter(const TimerCounterRegisters& registers, std::span<const std::int32_t, kCanConditionCount> values,
                      std::int32_t phrase) {
        const std::int32_t comparator = timerCounterComparatorOf(phrase);
        const std::int32_t value = values[at(phrase)];
        controller_.writeRegister(registers.lowerBound, comparator, value, detail_);
        controller_.writeRegister(registers.upperBound, comparator, value, detail_);
        writeTimerCounterEvaluator(registers, comparator, phrase);
    }

    void writeTimerCounterEvaluator(const TimerCounterRegisters& registers, std::int32_t comparator,
                                    std::int32_t phrase) {
        const std::int16_t op = controller_.advancedTriggerSettings.timerCounterOperator[at(phrase)];
        controller_.writeRegister(registers.evaluator, phrase, dataEvaluatorValueForwarded(op, comparator), detail_);
    }

    ModuleController& controller_;
    std::int32_t dataComparator_ = 0;
    std::uint32_t detail_ = 0;
};

}  // namespace

std::int32_t ModuleController::programAdvancedTrigger() {
    // A program the comparators cannot hold would write outside them.
    if (!advancedProgramFitsComparators(canTriggerSettings)) {
        return 0;
    }
    const bool written = runCanProgram(*this, MachineAfterProgram::stopped, [this] {
        setUpAdvancedStates();
        PhraseConditionWriter conditions(*this);
        for (std::int32_t phrase = 0; phrase < kCanConditionCount; ++phrase) {
            conditions.write(phrase);
        }
    });
    return written ? 1 : 0;
}

}  // namespace vantrel
