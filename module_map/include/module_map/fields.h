// Fields of the module that the register table leaves unnamed and that are
// written by module bit address. The names are ours; the module gives these
// fields none. Where a field's role inside the module is not known, its line
// says what the host does with it.
#pragma once

#include <array>

#include "module_map/field.h"

namespace module_map::field {

// LIN trigger state machine: the LIN counterpart of "TriggerFsmControl",
// right behind it.

// 0 stops, 1 starts the LIN machine.
inline constexpr Field LinFsmControl{"LinFsmControl", 0x800244, 2};
// Cleared while the LIN machine is stopped.
inline constexpr Field LinFsmRestartClear{"LinFsmRestartClear", 0x800290, 2};

// LIN block: the six LIN timing values, numbered as the host passes them.

// LIN timing value 1.
inline constexpr Field LinTiming1{"LinTiming1", 0x801020, 16};
// LIN timing value 2, the only 24-bit one.
inline constexpr Field LinTiming2{"LinTiming2", 0x801000, 24};
// LIN timing value 3.
inline constexpr Field LinTiming3{"LinTiming3", 0x801030, 16};
// LIN timing value 4.
inline constexpr Field LinTiming4{"LinTiming4", 0x801040, 16};
// LIN timing value 5.
inline constexpr Field LinTiming5{"LinTiming5", 0x801050, 16};
// LIN timing value 6.
inline constexpr Field LinTiming6{"LinTiming6", 0x801060, 16};
// Cleared by the LIN bus setup.
inline constexpr Field LinSetupBit{"LinSetupBit", 0x801070, 1};
// Cleared by the setup and as the LIN program's last write.
inline constexpr Field LinProgramBit{"LinProgramBit", 0x801080, 1};

// LIN phrase area between "TPLinOperator" and "TSLinPhrase0". By width and
// order they match the CAN phrase's timer and counter evaluators and actions;
// the LIN program clears them and uses them no further.

// 4 bits behind the LIN operator.
inline constexpr Field LinPhraseHead{"LinPhraseHead", 0x8014F0, 4};
// As "TPEvalCanCounter0".
inline constexpr Field LinEvalCounter0{"LinEvalCounter0", 0x801500, 5};
// As "TPEvalCanCounter1".
inline constexpr Field LinEvalCounter1{"LinEvalCounter1", 0x801510, 5};
// As "TPEvalCanTimer0".
inline constexpr Field LinEvalTimer0{"LinEvalTimer0", 0x801520, 5};
// As "TPEvalCanTimer1".
inline constexpr Field LinEvalTimer1{"LinEvalTimer1", 0x801530, 5};
// As "TPCanActionCounter0".
inline constexpr Field LinActionCounter0{"LinActionCounter0", 0x801540, 2};
// As "TPCanActionCounter1".
inline constexpr Field LinActionCounter1{"LinActionCounter1", 0x801550, 2};
// 2 bits, where "TPCanActionTimer0" has 3.
inline constexpr Field LinActionTimer0{"LinActionTimer0", 0x801560, 2};
// 2 bits, where "TPCanActionTimer1" has 3.
inline constexpr Field LinActionTimer1{"LinActionTimer1", 0x801570, 2};
// 4 bits before "TSLinPhrase0".
inline constexpr Field LinPhraseTail{"LinPhraseTail", 0x801580, 4};

// Fields the LIN bus setup gives fixed values around the protocol and
// transceiver selection.

// Cleared by the LIN bus setup.
inline constexpr Field LinProtocolModeLow{"LinProtocolModeLow", 0x800150, 2};
// Set to 1 by the LIN bus setup.
inline constexpr Field LinProtocolSelect{"LinProtocolSelect", 0x800206, 2};
// Cleared by the LIN bus setup.
inline constexpr Field LinProtocolModeHigh{"LinProtocolModeHigh", 0x800158, 7};
// Cleared by the LIN bus setup.
inline constexpr Field TriggerFsmOptions{"TriggerFsmOptions", 0x800246, 6};
// Cleared by the LIN bus setup.
inline constexpr Field TriggerOutOptions{"TriggerOutOptions", 0x800283, 3};

// CAN bit clocking, in the block of the CAN protocol timing registers.

// 1 while the clocking registers change, 0 after.
inline constexpr Field ClockingUpdate{"ClockingUpdate", 0x800405, 3};
// Clock divider of the chosen rate band.
inline constexpr Field ClockingPrescaler{"ClockingPrescaler", 0x800488, 8};
// Bit/s as requested, before clamping.
inline constexpr Field ClockingRequestedRate{"ClockingRequestedRate", 0x800410, 24};
// Bit/s as set up.
inline constexpr Field ClockingActualRate{"ClockingActualRate", 0x800428, 24};
// Time quanta per bit; read back to let the clock settle.
inline constexpr Field ClockingQuanta{"ClockingQuanta", 0x800440, 8};
// Packed rate multiplier; its bit 11 rides in the data word.
inline constexpr Field ClockingMultiplier{"ClockingMultiplier", 0x800448, 11};
// Range of the multiplier, 0 to 4.
inline constexpr Field ClockingRange{"ClockingRange", 0x800454, 3};
// Always 23.
inline constexpr Field ClockingFixed{"ClockingFixed", 0x800458, 8};
// 10, or 15 for the fixed rates 83333 and 33333 bit/s.
inline constexpr Field ClockingRatio{"ClockingRatio", 0x800460, 7};

inline constexpr std::array kFields{
    LinFsmControl,      LinFsmRestartClear, LinTiming1,          LinTiming2,
    LinTiming3,         LinTiming4,         LinTiming5,          LinTiming6,
    LinSetupBit,        LinProgramBit,      LinPhraseHead,       LinEvalCounter0,
    LinEvalCounter1,    LinEvalTimer0,      LinEvalTimer1,       LinActionCounter0,
    LinActionCounter1,  LinActionTimer0,    LinActionTimer1,     LinPhraseTail,
    LinProtocolModeLow, LinProtocolSelect,  LinProtocolModeHigh, TriggerFsmOptions,
    TriggerOutOptions,  ClockingUpdate,     ClockingPrescaler,   ClockingRequestedRate,
    ClockingActualRate, ClockingQuanta,     ClockingMultiplier,  ClockingRange,
    ClockingFixed,      ClockingRatio,
};

}  // namespace module_map::field
