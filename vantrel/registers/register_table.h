// The register table of the ZYN module: every named register with the module
// bit address of its instance 0 and its width in bits, in the order in which
// the register map is filled.
//
// Rows below 0x400000 can only be read; rows at 0x800000 and above can be
// written and read. Registers wider than 32 bits travel in two transfers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vantrel/registers/register_names.h"

namespace vantrel {

struct RegisterRow {
    std::string_view name;
    std::uint32_t baseAddress;
    std::int32_t width;
};

inline constexpr std::size_t kRegisterCount = 98;

inline constexpr std::array<RegisterRow, kRegisterCount> kRegisterTable{{
    {reg::TPEvalCanEventTypeMR,                 0x800C30,  4},
    {reg::TPEvalCanFrameTypeMR,                 0x800C51,  6},
    {reg::TPEvalCanFrameDataMR,                 0x800C64,  5},
    {reg::TPEvalCanFrameIdMR,                   0x800C57,  7},
    {reg::TPEvalCanFrameDlcMR,                  0x800C5E,  6},
    {reg::TPEvalCanFrameErrorInfoMR,            0x800C7E,  4},
    {reg::TPEvalCanFramePassiveErrorStateMR,    0x800C39,  2},
    {reg::TPEvalCanTimer0,                      0x800BCE,  5},
    {reg::TPEvalCanTimer1,                      0x800BD3,  5},
    {reg::TPEvalCanCounter0,                    0x800BC4,  5},
    {reg::TPEvalCanCounter1,                    0x800BC9,  5},
    {reg::TPCanActionTriggerOut,                0x800B92,  2},
    {reg::TPCanActionState,                     0x800B80,  4},
    {reg::TPCanActionTimer0,                    0x800B88,  3},
    {reg::TPCanActionTimer1,                    0x800B8B,  3},
    {reg::TPCanActionCounter0,                  0x800B84,  2},
    {reg::TPCanActionCounter1,                  0x800B86,  2},
    {reg::TRMaskCanEventTypeMR,                 0x80071B,  3},
    {reg::TRMaskCanFrameDataMR,                 0x8009A8, 64},
    {reg::UsbConnectionGood,                    0x000100,  1},
    {reg::XcvrControl,                          0x8003E0,  5},
    {reg::BusProtocolControl,                   0x800400,  5},
    {reg::CanProtocolTimingSamplePointLocation, 0x800468,  8},
    {reg::CanProtocolTimingNumSamplePoints,     0x800470,  7},
    {reg::CanProtocolTimingSJW,                 0x800478,  8},
    {reg::CanAckEnable,                         0x800491,  1},
    {reg::TSPhrase0,                            0x800CA0,  5},
    {reg::TSPhrase1,                            0x800CA5,  5},
    {reg::TSPhrase2,                            0x800CAA,  5},
    {reg::TSPhrase3,                            0x800CAF,  5},
    {reg::TSPhrase4,                            0x800CB4,  5},
    {reg::TSPhrase5,                            0x800CB9,  5},
    {reg::TSPhrase6,                            0x800CBE,  5},
    {reg::TSPhrase7,                            0x800CC3,  5},
    {reg::TriggerOutInitialValue,               0x80024C,  2},
    {reg::TriggerOutPulseBehavior,              0x80024E,  3},
    {reg::TriggerOutDuration,                   0x800253, 24},
    {reg::TriggerOutSynchronization,            0x800251,  2},
    {reg::TPCanOperator,                        0x800BB0,  5},
    {reg::TriggerFsmControl,                    0x800240,  4},
    {reg::TREQValueCanFramePassiveErrorStateMR, 0x80072F,  1},
    {reg::TRMaskCanFrameErrorInfoMR,            0x800B67, 16},
    {reg::TRMaskCanFrameTypeMR,                 0x80095C,  6},
    {reg::TRGEValueCanTimer0,                   0x800544, 48},
    {reg::TRLEValueCanTimer0,                   0x800584, 48},
    {reg::TRGEValueCanTimer1,                   0x8005C4, 48},
    {reg::TRLEValueCanTimer1,                   0x800604, 48},
    {reg::TRGEValueCanCounter0,                 0x8004C4, 32},
    {reg::TRLEValueCanCounter0,                 0x8004E4, 32},
    {reg::TRGEValueCanCounter1,                 0x800504, 32},
    {reg::TRLEValueCanCounter1,                 0x800524, 32},
    {reg::CanProtocolTimingSyncSeg,             0x800480,  8},
    {reg::TRGEValueCanFrameIdMR,                0x800962, 29},
    {reg::TRLEValueCanFrameIdMR,                0x80097F, 29},
    {reg::TRLEValueCanFrameDataMR,              0x800A28, 64},
    {reg::TRGEValueCanFrameDataMR,              0x8009E8, 64},
    {reg::TRMaskCanFrameDlcMR,                  0x80099C,  9},
    {reg::TPCanActionStopFsm,                   0x800B94,  1},
    {reg::VbatEnable,                           0x8002A0,  2},
    {reg::VbatSenseSource,                      0x8002A2,  1},
    {reg::TInfoCounter0,                        0x000430, 32},
    {reg::TInfoCounter1,                        0x000450, 32},
    {reg::TInfoTimer0,                          0x000470, 48},
    {reg::TInfoTimer1,                          0x0004B0, 48},
    {reg::HardwareSerialNum,                    0x000030, 16},
    {reg::HardwareRevMajor,                     0x000010, 16},
    {reg::HardwareRevMinor,                     0x000020, 16},
    {reg::FirmwareSet0RevMajor,                 0x000048,  8},
    {reg::FirmwareSet0RevMinor,                 0x000050,  8},
    {reg::CanErrorFrameEnable,                  0x800492,  2},
    {reg::TRMaskLinEventTypeMR,                 0x801100,  4},
    {reg::TPEvalLinEventTypeMR,                 0x801290,  4},
    {reg::TPLinActionState,                     0x801450,  4},
    {reg::TPLinActionTriggerOut,                0x8014C0,  2},
    {reg::TPLinOperator,                        0x8014E0,  5},
    {reg::BusProtocolControlMore,               0x80040D,  3},
    {reg::TPEvalLinEventDurationMR,             0x8012A0,  5},
    {reg::TPEvalLinFrameIdMR,                   0x8012B0,  7},
    {reg::TPEvalLinFrameNumValidDataMR,         0x8012C0,  6},
    {reg::TPEvalLinFrameDataMR,                 0x8012D0,  5},
    {reg::TPEvalLinFrameErrorInfoMR,            0x8012E0,  4},
    {reg::TPEvalLinEventJustPosted,             0x801280,  2},
    {reg::TPLinActionStopFsm,                   0x8014D0,  1},
    {reg::TRGEValueLinFrameIdMR,                0x801170,  6},
    {reg::TRLEValueLinFrameIdMR,                0x801180,  6},
    {reg::LinProtocolChecksumCtrl,              0x801018,  1},
    {reg::TSLinPhrase0,                         0x801590,  5},
    {reg::TSLinPhrase1,                         0x8015A0,  5},
    {reg::TSLinPhrase2,                         0x8015B0,  5},
    {reg::TSLinPhrase3,                         0x8015C0,  5},
    {reg::TSLinPhrase4,                         0x8015D0,  5},
    {reg::TSLinPhrase5,                         0x8015E0,  5},
    {reg::TSLinPhrase6,                         0x8015F0,  5},
    {reg::TSLinPhrase7,                         0x801600,  5},
    {reg::TRGEValueLinFrameDataMR,              0x8011E0, 64},
    {reg::TRLEValueLinFrameDataMR,              0x801220, 64},
    {reg::TRMaskLinFrameDataMR,                 0x8011A0, 64},
    {reg::TRMaskLinFrameErrorInfoMR,            0x801260, 32},
}};

namespace register_table_checks {

// Instance numbers land in bits 17 and up; a base address there would mix
// with them.
inline constexpr std::uint32_t kInstanceBits = 0x7E0000;  // bits 17 to 22
inline constexpr std::uint32_t kAddressLimit = 0x1000000;  // 24-bit addresses
inline constexpr std::int32_t kMaxWidth = 64;

constexpr bool rowsAreSound() {
    for (const RegisterRow& row : kRegisterTable) {
        if ((row.baseAddress & kInstanceBits) != 0 || row.baseAddress >= kAddressLimit ||
            row.width < 1 || row.width > kMaxWidth || row.name.empty()) {
            return false;
        }
    }
    return true;
}

constexpr bool rowsAreDistinct() {
    for (std::size_t i = 0; i < kRegisterTable.size(); ++i) {
        for (std::size_t j = i + 1; j < kRegisterTable.size(); ++j) {
            const RegisterRow& a = kRegisterTable[i];
            const RegisterRow& b = kRegisterTable[j];
            const bool overlap =
                a.baseAddress < b.baseAddress + static_cast<std::uint32_t>(b.width) &&
                b.baseAddress < a.baseAddress + static_cast<std::uint32_t>(a.width);
            if (a.name == b.name || overlap) {
                return false;
            }
        }
    }
    return true;
}

static_assert(rowsAreSound(), "a register row has a bad address or width");
static_assert(rowsAreDistinct(), "two register rows share a name or overlap");

}  // namespace register_table_checks

}  // namespace vantrel
