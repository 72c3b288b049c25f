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

// The register table, one ROW(name, address, width) per register. Each name
// is written here once: the named constants reg::Name, their texts and the
// table kRegisters are all made from this list.
// clang-format off
#define MODULE_MAP_REGISTER_ROWS(ROW) \
    ROW(TPEvalCanEventTypeMR,                 0x800C30,  4) \
    ROW(TPEvalCanFrameTypeMR,                 0x800C51,  6) \
    ROW(TPEvalCanFrameDataMR,                 0x800C64,  5) \
    ROW(TPEvalCanFrameIdMR,                   0x800C57,  7) \
    ROW(TPEvalCanFrameDlcMR,                  0x800C5E,  6) \
    ROW(TPEvalCanFrameErrorInfoMR,            0x800C7E,  4) \
    ROW(TPEvalCanFramePassiveErrorStateMR,    0x800C39,  2) \
    ROW(TPEvalCanTimer0,                      0x800BCE,  5) \
    ROW(TPEvalCanTimer1,                      0x800BD3,  5) \
    ROW(TPEvalCanCounter0,                    0x800BC4,  5) \
    ROW(TPEvalCanCounter1,                    0x800BC9,  5) \
    ROW(TPCanActionTriggerOut,                0x800B92,  2) \
    ROW(TPCanActionState,                     0x800B80,  4) \
    ROW(TPCanActionTimer0,                    0x800B88,  3) \
    ROW(TPCanActionTimer1,                    0x800B8B,  3) \
    ROW(TPCanActionCounter0,                  0x800B84,  2) \
    ROW(TPCanActionCounter1,                  0x800B86,  2) \
    ROW(TRMaskCanEventTypeMR,                 0x80071B,  3) \
    ROW(TRMaskCanFrameDataMR,                 0x8009A8, 64) \
    ROW(UsbConnectionGood,                    0x000100,  1) \
    ROW(XcvrControl,                          0x8003E0,  5) \
    ROW(BusProtocolControl,                   0x800400,  5) \
    ROW(CanProtocolTimingSamplePointLocation, 0x800468,  8) \
    ROW(CanProtocolTimingNumSamplePoints,     0x800470,  7) \
    ROW(CanProtocolTimingSJW,                 0x800478,  8) \
    ROW(CanAckEnable,                         0x800491,  1) \
    ROW(TSPhrase0,                            0x800CA0,  5) \
    ROW(TSPhrase1,                            0x800CA5,  5) \
    ROW(TSPhrase2,                            0x800CAA,  5) \
    ROW(TSPhrase3,                            0x800CAF,  5) \
    ROW(TSPhrase4,                            0x800CB4,  5) \
    ROW(TSPhrase5,                            0x800CB9,  5) \
    ROW(TSPhrase6,                            0x800CBE,  5) \
    ROW(TSPhrase7,                            0x800CC3,  5) \
    ROW(TriggerOutInitialValue,               0x80024C,  2) \
    ROW(TriggerOutPulseBehavior,              0x80024E,  3) \
    ROW(TriggerOutDuration,                   0x800253, 24) \
    ROW(TriggerOutSynchronization,            0x800251,  2) \
    ROW(TPCanOperator,                        0x800BB0,  5) \
    ROW(TriggerFsmControl,                    0x800240,  4) \
    ROW(TREQValueCanFramePassiveErrorStateMR, 0x80072F,  1) \
    ROW(TRMaskCanFrameErrorInfoMR,            0x800B67, 16) \
    ROW(TRMaskCanFrameTypeMR,                 0x80095C,  6) \
    ROW(TRGEValueCanTimer0,                   0x800544, 48) \
    ROW(TRLEValueCanTimer0,                   0x800584, 48) \
    ROW(TRGEValueCanTimer1,                   0x8005C4, 48) \
    ROW(TRLEValueCanTimer1,                   0x800604, 48) \
    ROW(TRGEValueCanCounter0,                 0x8004C4, 32) \
    ROW(TRLEValueCanCounter0,                 0x8004E4, 32) \
    ROW(TRGEValueCanCounter1,                 0x800504, 32) \
    ROW(TRLEValueCanCounter1,                 0x800524, 32) \
    ROW(CanProtocolTimingSyncSeg,             0x800480,  8) \
    ROW(TRGEValueCanFrameIdMR,                0x800962, 29) \
    ROW(TRLEValueCanFrameIdMR,                0x80097F, 29) \
    ROW(TRLEValueCanFrameDataMR,              0x800A28, 64) \
    ROW(TRGEValueCanFrameDataMR,              0x8009E8, 64) \
    ROW(TRMaskCanFrameDlcMR,                  0x80099C,  9) \
    ROW(TPCanActionStopFsm,                   0x800B94,  1) \
    ROW(VbatEnable,                           0x8002A0,  2) \
    ROW(VbatSenseSource,                      0x8002A2,  1) \
    ROW(TInfoCounter0,                        0x000430, 32) \
    ROW(TInfoCounter1,                        0x000450, 32) \
    ROW(TInfoTimer0,                          0x000470, 48) \
    ROW(TInfoTimer1,                          0x0004B0, 48) \
    ROW(HardwareSerialNum,                    0x000030, 16) \
    ROW(HardwareRevMajor,                     0x000010, 16) \
    ROW(HardwareRevMinor,                     0x000020, 16) \
    ROW(FirmwareSet0RevMajor,                 0x000048,  8) \
    ROW(FirmwareSet0RevMinor,                 0x000050,  8) \
    ROW(CanErrorFrameEnable,                  0x800492,  2) \
    ROW(TRMaskLinEventTypeMR,                 0x801100,  4) \
    ROW(TPEvalLinEventTypeMR,                 0x801290,  4) \
    ROW(TPLinActionState,                     0x801450,  4) \
    ROW(TPLinActionTriggerOut,                0x8014C0,  2) \
    ROW(TPLinOperator,                        0x8014E0,  5) \
    ROW(BusProtocolControlMore,               0x80040D,  3) \
    ROW(TPEvalLinEventDurationMR,             0x8012A0,  5) \
    ROW(TPEvalLinFrameIdMR,                   0x8012B0,  7) \
    ROW(TPEvalLinFrameNumValidDataMR,         0x8012C0,  6) \
    ROW(TPEvalLinFrameDataMR,                 0x8012D0,  5) \
    ROW(TPEvalLinFrameErrorInfoMR,            0x8012E0,  4) \
    ROW(TPEvalLinEventJustPosted,             0x801280,  2) \
    ROW(TPLinActionStopFsm,                   0x8014D0,  1) \
    ROW(TRGEValueLinFrameIdMR,                0x801170,  6) \
    ROW(TRLEValueLinFrameIdMR,                0x801180,  6) \
    ROW(LinProtocolChecksumCtrl,              0x801018,  1) \
    ROW(TSLinPhrase0,                         0x801590,  5) \
    ROW(TSLinPhrase1,                         0x8015A0,  5) \
    ROW(TSLinPhrase2,                         0x8015B0,  5) \
    ROW(TSLinPhrase3,                         0x8015C0,  5) \
    ROW(TSLinPhrase4,                         0x8015D0,  5) \
    ROW(TSLinPhrase5,                         0x8015E0,  5) \
    ROW(TSLinPhrase6,                         0x8015F0,  5) \
    ROW(TSLinPhrase7,                         0x801600,  5) \
    ROW(TRGEValueLinFrameDataMR,              0x8011E0, 64) \
    ROW(TRLEValueLinFrameDataMR,              0x801220, 64) \
    ROW(TRMaskLinFrameDataMR,                 0x8011A0, 64) \
    ROW(TRMaskLinFrameErrorInfoMR,            0x801260, 32)

// clang-format on

namespace module_map {

namespace reg {

#define MODULE_MAP_NAMED_REGISTER(name, address, width) inline constexpr Field name{#name, address, width};
MODULE_MAP_REGISTER_ROWS(MODULE_MAP_NAMED_REGISTER)
#undef MODULE_MAP_NAMED_REGISTER

}  // namespace reg

#define MODULE_MAP_TABLE_ROW(name, address, width) reg::name,
inline constexpr std::array kRegisters{MODULE_MAP_REGISTER_ROWS(MODULE_MAP_TABLE_ROW)};
#undef MODULE_MAP_TABLE_ROW
#undef MODULE_MAP_REGISTER_ROWS

inline constexpr std::size_t kRegisterCount = kRegisters.size();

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
