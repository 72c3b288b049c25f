// The CAN side's bus settings and bit clocking, and the trigger output that
// every CAN program configures.
#include <algorithm>
#include <array>
#include <string>

#include "module_map/condition_codes.h"
#include "module_map/fields.h"
#include "module_map/trigger_program.h"
#include "tools/zynctl/can_decoder_parts.h"

namespace zynctl {
namespace {

namespace condition = module_map::condition;

constexpr auto& kBusProtocolCodes = condition::kBusProtocolCodes;
constexpr std::int32_t kFirstBusProtocol = kBusProtocolCodes.front().busProtocol;
constexpr std::int32_t kLastBusProtocol = kBusProtocolCodes.back().busProtocol;
// The selections are numbered without a gap, so the first and the last name them all.
static_assert(kLastBusProtocol - kFirstBusProtocol + 1 == static_cast<std::int32_t>(kBusProtocolCodes.size()));

std::string busProtocolReason() {
    std::array<std::uint64_t, kBusProtocolCodes.size()> codes{};
    std::ranges::transform(kBusProtocolCodes, codes.begin(),
                           [](const condition::BusProtocolCode& row) { return std::uint64_t{row.code}; });
    const std::string selections = std::to_string(kFirstBusProtocol) + " to " + std::to_string(kLastBusProtocol);
    const std::string outside = std::to_string(kFirstBusProtocol) + ".." + std::to_string(kLastBusProtocol);
    return "the bus setup writes " + orList(codes) + " for busProtocol " + selections + " (" +
           std::to_string(allOnes(reg::BusProtocolControl)) + " is the -1 of a busProtocol outside " + outside + ")";
}

Json busProtocol(FieldReader& fields) {
    const auto code = fields(reg::BusProtocolControl, 0);
    const auto selection =
        std::find_if(kBusProtocolCodes.begin(), kBusProtocolCodes.end(),
                     [&](const condition::BusProtocolCode& row) { return code && row.code == *code; });
    if (selection != kBusProtocolCodes.end()) {
        return selection->busProtocol;
    }
    if (code) {
        fields.unmapped(reg::BusProtocolControl, 0, *code, busProtocolReason());
    }
    return nullptr;
}

Json clocking(const FieldReader& fields) {
    const auto rate = fields.fieldValue(module_map::field::ClockingActualRate);
    const auto quanta = fields.fieldValue(module_map::field::ClockingQuanta);
    const auto prescaler = fields.fieldValue(module_map::field::ClockingPrescaler);
    const auto requested = fields.fieldValue(module_map::field::ClockingRequestedRate);
    if (!rate || !quanta || !prescaler || !requested) {
        return nullptr;
    }
    return Json{{"requestedBitRate", *requested},
                {"actualBitRate", *rate},
                {"quantaPerBit", *quanta},
                {"prescaler", *prescaler}};
}

Json known(std::optional<std::uint64_t> value) {
    return value ? Json(*value) : Json();
}

}  // namespace

Json decodeCanBus(FieldReader& fields) {
    Json bus;
    bus["busProtocol"] = busProtocol(fields);
    bus["transceiver"] = known(fields(reg::XcvrControl, 0));
    bus["vbatEnable"] = known(fields(reg::VbatEnable, 0));
    bus["vbatSenseSource"] = known(fields(reg::VbatSenseSource, 0));
    bus["samplePointLocation"] = known(fields(reg::CanProtocolTimingSamplePointLocation, 0));
    bus["numSamplePoints"] = known(fields(reg::CanProtocolTimingNumSamplePoints, 0));
    bus["syncJumpWidth"] = known(fields(reg::CanProtocolTimingSJW, 0));
    bus["syncSegment"] = known(fields(reg::CanProtocolTimingSyncSeg, 0));
    const auto ack = fields(reg::CanAckEnable, 0);
    bus["ackEnable"] = ack ? Json(*ack == 1) : Json();
    bus["errorFrameEnable"] = known(fields(reg::CanErrorFrameEnable, 0));
    bus["clocking"] = clocking(fields);
    return bus;
}

Json decodeTriggerOutput(FieldReader& fields) {
    namespace program = module_map::program;
    // The JSON key of each trigger-output setting, in the order the
    // programs write them.
    constexpr std::array<const char*, 4> kKeys{"initialValue", "pulseBehavior", "duration", "synchronization"};
    static_assert(kKeys.size() == program::kTriggerOutputSettings.size());
    Json output;
    for (std::size_t k = 0; k < kKeys.size(); ++k) {
        const module_map::FieldValue& setting = program::kTriggerOutputSettings[k];
        const auto value = fields(setting.field, 0);
        output[kKeys[k]] = value ? Json(*value) : Json();
        if (value && *value != setting.value) {
            fields.unmapped(setting.field, 0, *value, "every trigger program writes " + std::to_string(setting.value));
        }
    }
    return output;
}

}  // namespace zynctl
