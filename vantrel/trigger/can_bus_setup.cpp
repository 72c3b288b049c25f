// The CAN bus setup that every CAN trigger program runs first on the open
// link: machine stopped, phrases cleared, transceiver, protocol, clocking,
// bit timing and bus participation.
#include <array>
#include <cstdint>
#include <string_view>

#include "module_map/bus_timing.h"
#include "vantrel/native/error_code.h"
#include "vantrel/native/module_controller.h"
#include "vantrel/registers/register_names.h"
#include "vantrel/trigger/operand_codes.h"

namespace vantrel {
namespace {

constexpr std::int32_t kInstance0 = 0;

// Everything a phrase evaluates or does, CAN and LIN alike, in the order the
// module is cleared. Comparators, state slots, operators and the trigger
// output are left to the trigger programs.
constexpr std::array<module_map::Field, 26> kPhraseRegistersCleared{
    reg::TPEvalCanEventTypeMR,
    reg::TPEvalCanFrameTypeMR,
    reg::TPEvalCanFrameDataMR,
    reg::TPEvalCanFrameIdMR,
    reg::TPEvalCanFrameDlcMR,
    reg::TPEvalCanFrameErrorInfoMR,
    reg::TPEvalCanFramePassiveErrorStateMR,
    reg::TPEvalCanTimer0,
    reg::TPEvalCanTimer1,
    reg::TPEvalCanCounter0,
    reg::TPEvalCanCounter1,
    reg::TPCanActionTriggerOut,
    reg::TPCanActionState,
    reg::TPCanActionTimer0,
    reg::TPCanActionTimer1,
    reg::TPCanActionCounter0,
    reg::TPCanActionCounter1,
    reg::TPCanActionStopFsm,
    reg::TPEvalLinEventTypeMR,
    reg::TPEvalLinEventDurationMR,
    reg::TPEvalLinFrameIdMR,
    reg::TPEvalLinFrameNumValidDataMR,
    reg::TPEvalLinFrameDataMR,
    reg::TPEvalLinFrameErrorInfoMR,
    reg::TPEvalLinEventJustPosted,
    reg::TPLinActionStopFsm,
};
constexpr std::int32_t kPhrasesCleared = kCanConditionCount;

// Bus protocol 3 runs the transceiver from the vehicle battery.
constexpr std::int32_t kBatteryBusProtocol = 3;
constexpr std::int32_t kVbatOn = 3;
constexpr std::int32_t kVbatOff = 0;
constexpr std::int32_t kVbatSenseExternal = 0;
constexpr std::int32_t kVbatSenseInternal = 1;

constexpr std::int32_t kTransceiverDefault = 0;
constexpr std::int32_t kOneSamplePoint = 1;
constexpr std::int32_t kAckOn = 1;
constexpr std::int32_t kAckOff = 0;
constexpr std::int32_t kErrorFramesOn = 3;
constexpr std::int32_t kErrorFramesOff = 0;

}  // namespace

std::int32_t ModuleController::syncSegmentFromQuanta(std::int32_t quanta) {
    return module_map::bus_timing::syncSegmentFromQuanta(quanta);
}

bool ModuleController::clearTriggerPhrases() {
    std::uint32_t detail = 0;
    for (std::int32_t phrase = 0; phrase < kPhrasesCleared; ++phrase) {
        for (const module_map::Field& name : kPhraseRegistersCleared) {
            writeRegister(name, phrase, 0, detail);
        }
    }
    return true;
}

bool ModuleController::setUpCanBus() {
    const CanTriggerSettings& settings = canTriggerSettings;
    const std::int32_t ack = settings.ackEnable ? kAckOn : kAckOff;
    const std::int32_t errorFrames = settings.ackEnable ? kErrorFramesOn : kErrorFramesOff;
    const bool batteryPowered = settings.busProtocol == kBatteryBusProtocol;
    std::uint32_t detail = 0;

    // Only the transaction matters: the module's answer is not used.
    std::uint32_t connectionGood = 0;
    readRegister(reg::UsbConnectionGood, kInstance0, detail, connectionGood);

    stopTriggerFsm();
    clearTriggerPhrases();
    writeRegister(reg::XcvrControl, kInstance0, kTransceiverDefault, detail);
    writeRegister(reg::BusProtocolControl, kInstance0, busProtocolCode(settings.busProtocol), detail);
    writeRegister(reg::VbatEnable, kInstance0, batteryPowered ? kVbatOn : kVbatOff, detail);
    writeRegister(reg::VbatSenseSource, kInstance0, batteryPowered ? kVbatSenseExternal : kVbatSenseInternal, detail);

    // The clocking is redone for the rate the last quanta query set up; the
    // driver fills the quanta only on success, so a failure leaves 0. When
    // that query failed it left no actual rate (0), and asking for 0 would
    // clock the module at the lowest rate the clocking allows, far from the
    // bus: the rate the Java side asked for is set up instead.
    const std::int32_t rateToSetUp = actualBitRate != 0 ? actualBitRate : requestedBitRate;
    const auto requestedRate = static_cast<std::uint32_t>(rateToSetUp);
    std::uint32_t rateSetUp = requestedRate;
    std::uint32_t quanta = 0;
    configureBusClocking(requestedRate, rateSetUp, quanta);

    writeRegister(reg::CanProtocolTimingSamplePointLocation, kInstance0, settings.samplePointLocation, detail);
    writeRegister(reg::CanProtocolTimingNumSamplePoints, kInstance0, kOneSamplePoint, detail);
    writeRegister(reg::CanProtocolTimingSJW, kInstance0, settings.syncJumpWidth, detail);
    writeRegister(reg::CanProtocolTimingSyncSeg, kInstance0, syncSegmentFromQuanta(static_cast<std::int32_t>(quanta)),
                  detail);
    writeRegister(reg::CanAckEnable, kInstance0, ack, detail);
    writeRegister(reg::CanErrorFrameEnable, kInstance0, errorFrames, detail);
    return errorCode == kNoError;
}

}  // namespace vantrel
