// The LIN bus side of the module: the LIN block with the stored timing
// values, the protocol selection and the transceiver, written field by field.
#include <array>
#include <cstdint>

#include "vantrel/native/error_code.h"
#include "vantrel/native/module_controller.h"
#include "vantrel/registers/field_write.h"
#include "vantrel/registers/register_names.h"
#include "vantrel/trigger/lin_fields.h"

namespace vantrel {
namespace {

namespace field = module_map::field;

// One write of the setup: a constant, or one of the six timing values.
struct SetupWrite {
    module_map::Field field;
    std::int32_t value;         // the constant written when timingNumber is 0
    std::int32_t timingNumber;  // 1 to 6: linTiming value of that number
};

constexpr SetupWrite constant(module_map::Field target, std::int32_t value) {
    return {target, value, 0};
}
constexpr SetupWrite timing(module_map::Field target, std::int32_t number) {
    return {target, 0, number};
}

// In the order the module receives them.
constexpr std::array kLinBusSetup{
    // The unnamed fields of the LIN phrase area.
    constant(field::LinPhraseHead, 0),
    constant(field::LinEvalCounter0, 0),
    constant(field::LinEvalCounter1, 0),
    constant(field::LinEvalTimer0, 0),
    constant(field::LinEvalTimer1, 0),
    constant(field::LinActionCounter0, 0),
    constant(field::LinActionCounter1, 0),
    constant(field::LinActionTimer0, 0),
    constant(field::LinActionTimer1, 0),
    constant(field::LinPhraseTail, 0),
    // The LIN block; the trigger program writes the real checksum control later.
    timing(field::LinTiming2, 2),
    constant(lin::kChecksumControl, 0),
    timing(field::LinTiming1, 1),
    timing(field::LinTiming3, 3),
    timing(field::LinTiming4, 4),
    timing(field::LinTiming5, 5),
    timing(field::LinTiming6, 6),
    constant(field::LinSetupBit, 0),
    constant(field::LinProgramBit, 0),
    constant(lin::kBusProtocolControlMore, lin::kLinBusProtocol),
    constant(field::LinProtocolModeLow, 0),
    constant(field::LinProtocolSelect, 1),
    constant(field::LinProtocolModeHigh, 0),
    constant(lin::kTransceiverControl, 0),
    constant(field::TriggerFsmOptions, 0),
    constant(field::TriggerOutOptions, 0),
};

}  // namespace

std::int32_t ModuleController::setUpLinBus() {
    std::uint32_t detail = 0;
    std::uint32_t connectionGood = 0;  // not examined
    readRegister(reg::UsbConnectionGood, 0, detail, connectionGood);

    for (const SetupWrite& write : kLinBusSetup) {
        const std::int32_t value =
            write.timingNumber == 0 ? write.value : linTiming[static_cast<std::size_t>(write.timingNumber - 1)];
        writeField(*this, write.field, value, detail);
    }
    return errorCode == kNoError ? 1 : 0;
}

}  // namespace vantrel
