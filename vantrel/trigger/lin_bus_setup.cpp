// The LIN bus side of the module: the LIN block with the stored timing
// values, the protocol selection and the transceiver, written field by field.
#include <array>
#include <cstdint>

#include "vantrel/native/error_code.h"
#include "vantrel/native/module_controller.h"
#include "vantrel/registers/register_names.h"
#include "vantrel/trigger/lin_fields.h"

namespace vantrel {
namespace {

// One write of the setup: a constant, or one of the six timing values.
struct SetupWrite {
    lin::Field field;
    std::int32_t value;       // the constant written when timingNumber is 0
    std::int32_t timingNumber;  // 1 to 6: linTiming value of that number
};

constexpr SetupWrite constant(std::int32_t address, std::int32_t bitCount, std::int32_t value) {
    return {{address, bitCount}, value, 0};
}
constexpr SetupWrite constant(lin::Field field, std::int32_t value) { return {field, value, 0}; }
constexpr SetupWrite timing(std::int32_t address, std::int32_t bitCount, std::int32_t number) {
    return {{address, bitCount}, 0, number};
}

// In the order the module receives them.
constexpr std::array kLinBusSetup{
    // Unnamed fields of the LIN phrase area between "TPLinOperator" and "TSLinPhrase0".
    constant(0x8014F0, 4, 0),
    constant(0x801500, 5, 0),
    constant(0x801510, 5, 0),
    constant(0x801520, 5, 0),
    constant(0x801530, 5, 0),
    constant(0x801540, 2, 0),
    constant(0x801550, 2, 0),
    constant(0x801560, 2, 0),
    constant(0x801570, 2, 0),
    constant(0x801580, 4, 0),
    // The LIN block; the trigger program writes the real checksum control later.
    timing(0x801000, 24, 2),
    constant(lin::kChecksumControl, 0),
    timing(0x801020, 16, 1),
    timing(0x801030, 16, 3),
    timing(0x801040, 16, 4),
    timing(0x801050, 16, 5),
    timing(0x801060, 16, 6),
    constant(0x801070, 1, 0),
    constant(lin::kLinBlockBit, 0),
    constant(lin::kBusProtocolControlMore, lin::kLinBusProtocol),
    constant(0x800150, 2, 0),
    constant(0x800206, 2, 1),
    constant(0x800158, 7, 0),
    constant(lin::kTransceiverControl, 0),
    constant(0x800246, 6, 0),
    constant(0x800283, 3, 0),
};

}  // namespace

std::int32_t ModuleController::setUpLinBus() {
    std::uint32_t detail = 0;
    std::uint32_t connectionGood = 0;  // not examined
    readRegister(reg::UsbConnectionGood, 0, detail, connectionGood);

    for (const SetupWrite& write : kLinBusSetup) {
        const std::int32_t value =
            write.timingNumber == 0
                ? write.value
                : linTiming[static_cast<std::size_t>(write.timingNumber - 1)];
        writeBits(write.field.address, write.field.bitCount, value, detail);
    }
    return errorCode == kNoError ? 1 : 0;
}

}  // namespace vantrel
