// The named registers of the ZYN module, in the order of the module's
// register table (the order in which the register map is filled): the module
// bit address of instance 0 and the width in bits. Rows below 0x400000 can
// only be read; rows at 0x800000 and above can be written and read. Rows wider
// than 32 bits (48 and 64) travel in two transfers.
#pragma once

#include <array>
#include <cstddef>

#include "module_map/field.h"
#include "module_map/instances.h"
#include "module_map/regions.h"

namespace module_map {

namespace reg {

// clang-format off
inline constexpr Field TPEvalCanEventTypeMR{"TPEvalCanEventTypeMR",                                 0x800C30,  4};
inline constexpr Field TPEvalCanFrameTypeMR{"TPEvalCanFrameTypeMR",                                 0x800C51,  6};
inline constexpr Field TPEvalCanFrameDataMR{"TPEvalCanFrameDataMR",                                 0x800C64,  5};
inline constexpr Field TPEvalCanFrameIdMR{"TPEvalCanFrameIdMR",                                     0x800C57,  7};
inline constexpr Field TPEvalCanFrameDlcMR{"TPEvalCanFrameDlcMR",                                   0x800C5E,  6};
inline constexpr Field TPEvalCanFrameErrorInfoMR{"TPEvalCanFrameErrorInfoMR",                       0x800C7E,  4};
inline constexpr Field TPEvalCanFramePassiveErrorStateMR{"TPEvalCanFramePassiveErrorStateMR",       0x800C39,  2};
inline constexpr Field TPEvalCanTimer0{"TPEvalCanTimer0",                                           0x800BCE,  5};
inline constexpr Field TPEvalCanTimer1{"TPEvalCanTimer1",                                           0x800BD3,  5};
inline constexpr Field TPEvalCanCounter0{"TPEvalCanCounter0",                                       0x800BC4,  5};
inline constexpr Field TPEvalCanCounter1{"TPEvalCanCounter1",                                       0x800BC9,  5};
inline constexpr Field TPCanActionTriggerOut{"TPCanActionTriggerOut",                               0x800B92,  2};
inline constexpr Field TPCanActionState{"TPCanActionState",                                         0x800B80,  4};
inline constexpr Field TPCanActionTimer0{"TPCanActionTimer0",                                       0x800B88,  3};
inline constexpr Field TPCanActionTimer1{"TPCanActionTimer1",                                       0x800B8B,  3};
inline constexpr Field TPCanActionCounter0{"TPCanActionCounter0",                                   0x800B84,  2};
inline constexpr Field TPCanActionCounter1{"TPCanActionCounter1",                                   0x800B86,  2};
inline constexpr Field TRMaskCanEventTypeMR{"TRMaskCanEventTypeMR",                                 0x80071B,  3};
inline constexpr Field TRMaskCanFrameDataMR{"TRMaskCanFrameDataMR",                                 0x8009A8, 64};
inline constexpr Field UsbConnectionGood{"UsbConnectionGood",                                       0x000100,  1};
inline constexpr Field XcvrControl{"XcvrControl",                                                   0x8003E0,  5};
inline constexpr Field BusProtocolControl{"BusProtocolControl",                                     0x800400,  5};
inline constexpr Field CanProtocolTimingSamplePointLocation{"CanProtocolTimingSamplePointLocation", 0x800468,  8};
inline constexpr Field CanProtocolTimingNumSamplePoints{"CanProtocolTimingNumSamplePoints",         0x800470,  7};
inline constexpr Field CanProtocolTimingSJW{"CanProtocolTimingSJW",                                 0x800478,  8};
inline constexpr Field CanAckEnable{"CanAckEnable",                                                 0x800491,  1};
inline constexpr Field TSPhrase0{"TSPhrase0",                                                       0x800CA0,  5};
inline constexpr Field TSPhrase1{"TSPhrase1",                                                       0x800CA5,  5};
inline constexpr Field TSPhrase2{"TSPhrase2",                                                       0x800CAA,  5};
inline constexpr Field TSPhrase3{"TSPhrase3",                                                       0x800CAF,  5};
inline constexpr Field TSPhrase4{"TSPhrase4",                                                       0x800CB4,  5};
inline constexpr Field TSPhrase5{"TSPhrase5",                                                       0x800CB9,  5};
inline constexpr Field TSPhrase6{"TSPhrase6",                                                       0x800CBE,  5};
inline constexpr Field TSPhrase7{"TSPhrase7",                                                       0x800CC3,  5};
inline constexpr Field TriggerOutInitialValue{"TriggerOutInitialValue",                             0x80024C,  2};
inline constexpr Field TriggerOutPulseBehavior{"TriggerOutPulseBehavior",                           0x80024E,  3};
inline constexpr Field TriggerOutDuration{"TriggerOutDuration",                                     0x800253, 24};
inline constexpr Field TriggerOutSynchronization{"TriggerOutSynchronization",                       0x800251,  2};
inline constexpr Field TPCanOperator{"TPCanOperator",                                               0x800BB0,  5};
inline constexpr Field TriggerFsmControl{"TriggerFsmControl",                                       0x800240,  4};
inline constexpr Field TREQValueCanFramePassiveErrorStateMR{"TREQValueCanFramePassiveErrorStateMR", 0x80072F,  1};
inline constexpr Field TRMaskCanFrameErrorInfoMR{"TRMaskCanFrameErrorInfoMR",                       0x800B67, 16};
inline constexpr Field TRMaskCanFrameTypeMR{"TRMaskCanFrameTypeMR",                                 0x80095C,  6};
inline constexpr Field TRGEValueCanTimer0{"TRGEValueCanTimer0",                                     0x800544, 48};
inline constexpr Field TRLEValueCanTimer0{"TRLEValueCanTimer0",                                     0x800584, 48};
inline constexpr Field TRGEValueCanTimer1{"TRGEValueCanTimer1",                                     0x8005C4, 48};
inline constexpr Field TRLEValueCanTimer1{"TRLEValueCanTimer1",                                     0x800604, 48};
inline constexpr Field TRGEValueCanCounter0{"TRGEValueCanCounter0",                                 0x8004C4, 32};
inline constexpr Field TRLEValueCanCounter0{"TRLEValueCanCounter0",                                 0x8004E4, 32};
inline constexpr Field TRGEValueCanCounter1{"TRGEValueCanCounter1",                                 0x800504, 32};
inline constexpr Field TRLEValueCanCounter1{"TRLEValueCanCounter1",                                 0x800524, 32};
inline constexpr Field CanProtocolTimingSyncSeg{"CanProtocolTimingSyncSeg",                         0x800480,  8};
inline constexpr Field TRGEValueCanFrameIdMR{"TRGEValueCanFrameIdMR",                               0x800962, 29};
inline constexpr Field TRLEValueCanFrameIdMR{"TRLEValueCanFrameIdMR",                               0x80097F, 29};
inline constexpr Field TRLEValueCanFrameDataMR{"TRLEValueCanFrameDataMR",                           0x800A28, 64};
inline constexpr Field TRGEValueCanFrameDataMR{"TRGEValueCanFrameDataMR",                           0x8009E8, 64};
inline constexpr Field TRMaskCanFrameDlcMR{"TRMaskCanFrameDlcMR",                                   0x80099C,  9};
inline constexpr Field TPCanActionStopFsm{"TPCanActionStopFsm",                                     0x800B94,  1};
inline constexpr Field VbatEnable{"VbatEnable",                                                     0x8002A0,  2};
inline constexpr Field VbatSenseSource{"VbatSenseSource",                                           0x8002A2,  1};
inline constexpr Field TInfoCounter0{"TInfoCounter0",                                               0x000430, 32};
inline constexpr Field TInfoCounter1{"TInfoCounter1",                                               0x000450, 32};
inline constexpr Field TInfoTimer0{"TInfoTimer0",                                                   0x000470, 48};
inline constexpr Field TInfoTimer1{"TInfoTimer1",                                                   0x0004B0, 48};
inline constexpr Field HardwareSerialNum{"HardwareSerialNum",                                       0x000030, 16};
inline constexpr Field HardwareRevMajor{"HardwareRevMajor",                                         0x000010, 16};
inline constexpr Field HardwareRevMinor{"HardwareRevMinor",                                         0x000020, 16};
inline constexpr Field FirmwareSet0RevMajor{"FirmwareSet0RevMajor",                                 0x000048,  8};
inline constexpr Field FirmwareSet0RevMinor{"FirmwareSet0RevMinor",                                 0x000050,  8};
inline constexpr Field CanErrorFrameEnable{"CanErrorFrameEnable",                                   0x800492,  2};
inline constexpr Field TRMaskLinEventTypeMR{"TRMaskLinEventTypeMR",                                 0x801100,  4};
inline constexpr Field TPEvalLinEventTypeMR{"TPEvalLinEventTypeMR",                                 0x801290,  4};
inline constexpr Field TPLinActionState{"TPLinActionState",                                         0x801450,  4};
inline constexpr Field TPLinActionTriggerOut{"TPLinActionTriggerOut",                               0x8014C0,  2};
inline constexpr Field TPLinOperator{"TPLinOperator",                                               0x8014E0,  5};
inline constexpr Field BusProtocolControlMore{"BusProtocolControlMore",                             0x80040D,  3};
inline constexpr Field TPEvalLinEventDurationMR{"TPEvalLinEventDurationMR",                         0x8012A0,  5};
inline constexpr Field TPEvalLinFrameIdMR{"TPEvalLinFrameIdMR",                                     0x8012B0,  7};
inline constexpr Field TPEvalLinFrameNumValidDataMR{"TPEvalLinFrameNumValidDataMR",                 0x8012C0,  6};
inline constexpr Field TPEvalLinFrameDataMR{"TPEvalLinFrameDataMR",                                 0x8012D0,  5};
inline constexpr Field TPEvalLinFrameErrorInfoMR{"TPEvalLinFrameErrorInfoMR",                       0x8012E0,  4};
inline constexpr Field TPEvalLinEventJustPosted{"TPEvalLinEventJustPosted",                         0x801280,  2};
inline constexpr Field TPLinActionStopFsm{"TPLinActionStopFsm",                                     0x8014D0,  1};
inline constexpr Field TRGEValueLinFrameIdMR{"TRGEValueLinFrameIdMR",                               0x801170,  6};
inline constexpr Field TRLEValueLinFrameIdMR{"TRLEValueLinFrameIdMR",                               0x801180,  6};
inline constexpr Field LinProtocolChecksumCtrl{"LinProtocolChecksumCtrl",                           0x801018,  1};
inline constexpr Field TSLinPhrase0{"TSLinPhrase0",                                                 0x801590,  5};
inline constexpr Field TSLinPhrase1{"TSLinPhrase1",                                                 0x8015A0,  5};
inline constexpr Field TSLinPhrase2{"TSLinPhrase2",                                                 0x8015B0,  5};
inline constexpr Field TSLinPhrase3{"TSLinPhrase3",                                                 0x8015C0,  5};
inline constexpr Field TSLinPhrase4{"TSLinPhrase4",                                                 0x8015D0,  5};
inline constexpr Field TSLinPhrase5{"TSLinPhrase5",                                                 0x8015E0,  5};
inline constexpr Field TSLinPhrase6{"TSLinPhrase6",                                                 0x8015F0,  5};
inline constexpr Field TSLinPhrase7{"TSLinPhrase7",                                                 0x801600,  5};
inline constexpr Field TRGEValueLinFrameDataMR{"TRGEValueLinFrameDataMR",                           0x8011E0, 64};
inline constexpr Field TRLEValueLinFrameDataMR{"TRLEValueLinFrameDataMR",                           0x801220, 64};
inline constexpr Field TRMaskLinFrameDataMR{"TRMaskLinFrameDataMR",                                 0x8011A0, 64};
inline constexpr Field TRMaskLinFrameErrorInfoMR{"TRMaskLinFrameErrorInfoMR",                       0x801260, 32};
// clang-format on

}  // namespace reg

inline constexpr std::size_t kRegisterCount = 98;

inline constexpr std::array<Field, kRegisterCount> kRegisters{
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
    reg::TRMaskCanEventTypeMR,
    reg::TRMaskCanFrameDataMR,
    reg::UsbConnectionGood,
    reg::XcvrControl,
    reg::BusProtocolControl,
    reg::CanProtocolTimingSamplePointLocation,
    reg::CanProtocolTimingNumSamplePoints,
    reg::CanProtocolTimingSJW,
    reg::CanAckEnable,
    reg::TSPhrase0,
    reg::TSPhrase1,
    reg::TSPhrase2,
    reg::TSPhrase3,
    reg::TSPhrase4,
    reg::TSPhrase5,
    reg::TSPhrase6,
    reg::TSPhrase7,
    reg::TriggerOutInitialValue,
    reg::TriggerOutPulseBehavior,
    reg::TriggerOutDuration,
    reg::TriggerOutSynchronization,
    reg::TPCanOperator,
    reg::TriggerFsmControl,
    reg::TREQValueCanFramePassiveErrorStateMR,
    reg::TRMaskCanFrameErrorInfoMR,
    reg::TRMaskCanFrameTypeMR,
    reg::TRGEValueCanTimer0,
    reg::TRLEValueCanTimer0,
    reg::TRGEValueCanTimer1,
    reg::TRLEValueCanTimer1,
    reg::TRGEValueCanCounter0,
    reg::TRLEValueCanCounter0,
    reg::TRGEValueCanCounter1,
    reg::TRLEValueCanCounter1,
    reg::CanProtocolTimingSyncSeg,
    reg::TRGEValueCanFrameIdMR,
    reg::TRLEValueCanFrameIdMR,
    reg::TRLEValueCanFrameDataMR,
    reg::TRGEValueCanFrameDataMR,
    reg::TRMaskCanFrameDlcMR,
    reg::TPCanActionStopFsm,
    reg::VbatEnable,
    reg::VbatSenseSource,
    reg::TInfoCounter0,
    reg::TInfoCounter1,
    reg::TInfoTimer0,
    reg::TInfoTimer1,
    reg::HardwareSerialNum,
    reg::HardwareRevMajor,
    reg::HardwareRevMinor,
    reg::FirmwareSet0RevMajor,
    reg::FirmwareSet0RevMinor,
    reg::CanErrorFrameEnable,
    reg::TRMaskLinEventTypeMR,
    reg::TPEvalLinEventTypeMR,
    reg::TPLinActionState,
    reg::TPLinActionTriggerOut,
    reg::TPLinOperator,
    reg::BusProtocolControlMore,
    reg::TPEvalLinEventDurationMR,
    reg::TPEvalLinFrameIdMR,
    reg::TPEvalLinFrameNumValidDataMR,
    reg::TPEvalLinFrameDataMR,
    reg::TPEvalLinFrameErrorInfoMR,
    reg::TPEvalLinEventJustPosted,
    reg::TPLinActionStopFsm,
    reg::TRGEValueLinFrameIdMR,
    reg::TRLEValueLinFrameIdMR,
    reg::LinProtocolChecksumCtrl,
    reg::TSLinPhrase0,
    reg::TSLinPhrase1,
    reg::TSLinPhrase2,
    reg::TSLinPhrase3,
    reg::TSLinPhrase4,
    reg::TSLinPhrase5,
    reg::TSLinPhrase6,
    reg::TSLinPhrase7,
    reg::TRGEValueLinFrameDataMR,
    reg::TRLEValueLinFrameDataMR,
    reg::TRMaskLinFrameDataMR,
    reg::TRMaskLinFrameErrorInfoMR,
};

// The register of that exact name, or nullptr.
constexpr const Field* registerNamed(std::string_view name) noexcept {
    for (const Field& row : kRegisters) {
        if (row.name == name) {
            return &row;
        }
    }
    return nullptr;
}

namespace register_checks {

inline constexpr std::uint32_t kMaxWidth = 64;

constexpr bool rowsAreSound() {
    for (const Field& row : kRegisters) {
        if ((row.address & kInstanceBits) != 0 || row.address >= kAddressLimit || row.width < 1 ||
            row.width > kMaxWidth || row.name.empty()) {
            return false;
        }
    }
    return true;
}

constexpr bool rowsAreDistinct() {
    for (std::size_t i = 0; i < kRegisters.size(); ++i) {
        for (std::size_t j = i + 1; j < kRegisters.size(); ++j) {
            const Field& a = kRegisters[i];
            const Field& b = kRegisters[j];
            const bool overlap = a.address < b.address + b.width && b.address < a.address + a.width;
            if (a.name == b.name || overlap) {
                return false;
            }
        }
    }
    return true;
}

// A named register is writable exactly when it lies in the read-write region.
constexpr bool rowsKeepToTheirRegion() {
    for (const Field& row : kRegisters) {
        if (regionOf(row.address).access == Access::writeOnly) {
            return false;
        }
    }
    return true;
}

static_assert(rowsAreSound(), "a register row has a bad address or width");
static_assert(rowsAreDistinct(), "two register rows share a name or overlap");
static_assert(rowsKeepToTheirRegion(), "a register row lies in the write-only region");

}  // namespace register_checks

}  // namespace module_map
