// The encoders that write one CAN condition into a phrase and its comparator,
// and the state, phrase and trigger-output setup of a one-phrase program.
#include <array>
#include <cstdint>
#include <string_view>

#include "module_map/condition_codes.h"
#include "vantrel/native/module_controller.h"
#include "vantrel/registers/register_names.h"
#include "vantrel/trigger/can_condition_kinds.h"
#include "vantrel/trigger/operand_codes.h"
#include "vantrel/trigger/register_write.h"
#include "vantrel/trigger/trigger_program.h"

namespace vantrel {
namespace {

using module_map::condition::FrameTypeMask;
using module_map::condition::kFrameTypeMasks;
using module_map::condition::kMaxDataLengthCode;
using module_map::condition::kOutOfRangeDlcBit;
using module_map::condition::kStandardIdentifierShift;

std::int32_t shiftedStandardIdentifier(std::int32_t identifier) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(identifier) << kStandardIdentifierShift);
}

// The one phrase of a one-phrase program, its comparator and its state.
constexpr std::int32_t kPhrase0 = 0;
constexpr std::int32_t kState0 = 0;

}  // namespace

bool ModuleController::encodeCanFrameType(std::int32_t code, std::int32_t phrase) {
    for (const FrameTypeMask& entry : kFrameTypeMasks) {
        if (entry.code == code) {
            std::uint32_t detail = 0;
            writeRegister(reg::TRMaskCanFrameTypeMR, phrase, entry.mask, detail);
            writeRegister(reg::TPEvalCanFrameTypeMR, phrase, phrase | kEnable6BitEvaluator, detail);
            return true;
        }
    }
    return false;
}

void ModuleController::encodeCanFrameId(std::int32_t op, std::int32_t value1, std::int32_t value2, std::int32_t phrase,
                                        std::int32_t frameFormat) {
    if (frameFormat == kStandardFrameFormat) {
        value1 = shiftedStandardIdentifier(value1);
        value2 = shiftedStandardIdentifier(value2);
    }
    const IdentifierBounds bounds = identifierBounds(op, value1, value2);
    std::uint32_t detail = 0;
    writeRegister(reg::TRGEValueCanFrameIdMR, phrase, bounds.lower, detail);
    writeRegister(reg::TRLEValueCanFrameIdMR, phrase, bounds.upper, detail);
    writeRegister(reg::TPEvalCanFrameIdMR, phrase, idEvaluatorValue(op, phrase), detail);
}

void ModuleController::encodeCanFrameData(std::int32_t op, std::int32_t value1High, std::int32_t value1Low,
                                          std::int32_t value2High, std::int32_t value2Low, std::int32_t comparator,
                                          std::int32_t phrase) {
    const DataBounds bounds = dataBounds(op, DataWords{value1High, value1Low}, DataWords{value2High, value2Low});
    std::uint32_t detail = 0;
    writeRegisterWide(reg::TRLEValueCanFrameDataMR, bounds.upper.high, bounds.upper.low, comparator, detail);
    writeRegisterWide(reg::TRGEValueCanFrameDataMR, bounds.lower.high, bounds.lower.low, comparator, detail);
    writeRegister(reg::TPEvalCanFrameDataMR, phrase, dataEvaluatorValue(op, comparator), detail);
}

void ModuleController::encodeCanFrameDataInPhrase(std::int32_t op, std::int32_t value1High, std::int32_t value1Low,
                                                  std::int32_t value2High, std::int32_t value2Low,
                                                  std::int32_t phrase) {
    encodeCanFrameData(op, value1High, value1Low, value2High, value2Low, phrase, phrase);
}

void ModuleController::encodeCanFrameDlc(std::int32_t dlc, std::int32_t phrase) {
    const std::int32_t bit = (dlc >= 0 && dlc <= kMaxDataLengthCode) ? dlc : kOutOfRangeDlcBit;
    const auto mask = static_cast<std::int32_t>(std::uint32_t{1} << bit);
    std::uint32_t detail = 0;
    writeRegister(reg::TRMaskCanFrameDlcMR, phrase, mask, detail);
    writeRegister(reg::TPEvalCanFrameDlcMR, phrase, phrase | kEnable6BitEvaluator, detail);
}

void ModuleController::setUpSinglePhrase() {
    std::uint32_t detail = 0;
    // Every slot of state 0 names phrase 0, which keeps the machine in state
    // 0 and fires the trigger output.
    for (const module_map::Field& slot : kStateSlots) {
        writeRegister(slot, kState0, kPhrase0, detail);
    }
    writeRegister(reg::TPCanOperator, kPhrase0, kPhraseOperator, detail);
    writeRegister(reg::TPCanActionState, kPhrase0, kState0, detail);
    writeAll(*this, kTriggerOutputSettings, kTriggerOutputInstance);
    writeRegister(reg::TPCanActionTriggerOut, kPhrase0, kTriggerOutFire, detail);
}

}  // namespace vantrel
