// What a logged call's lines show of the method behind it: the trigger
// program it wrote, whether it reached the end of that program, the restarts
// of the two machines, and which call an error line or a close belongs to.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "module_map/field.h"
#include "module_map/run_control.h"
#include "tools/zynctl/log_replay.h"

namespace zynctl {

inline constexpr auto kCanRestartWrites = module_map::run_control::kCanRestart;
inline constexpr auto kLinRestartWrites = module_map::run_control::kLinRestart;

bool sameWrite(const LoggedWrite& write, const module_map::FieldValue& expected);
// The call's writes are the first `count` of sequence.
bool writesAre(const LoggedCall& call, std::span<const module_map::FieldValue> sequence, std::size_t count);
// The call's last writes are the whole sequence.
bool writesEndWith(const LoggedCall& call, std::span<const module_map::FieldValue> sequence);

// The call wrote a CAN or a LIN trigger program (only a trigger method does).
bool programsCan(const LoggedCall& call);
bool programsLin(const LoggedCall& call);
// "Normal", "Logical", "Advanced", "LIN"; "CAN" for a CAN program that ended
// in its bus setup; empty: none.
std::string programKind(const LoggedCall& call);

// A trigger call got to the end of its program: the Normal and Logical
// programs end by starting the CAN machine, the LIN program by restarting
// its machine. The Advanced program's end shows only in its close.
enum class ProgramEnd { reached, notReached, notShown };
ProgramEnd programEnd(const LoggedCall& call);

// Whose a close is that comes while the call holds an open link: the call's
// own, the next call's (a restart closing the link the call left open), or
// either, for the lines after it to settle.
enum class CloseOwner { thisCall, nextCall, either };
CloseOwner closeOwner(const LoggedCall& openCall);

// An error line, the last line a method writes, belongs to the call before
// it when that call can be the origin's method.
bool errorBelongsTo(const LoggedCall& call, std::string_view origin);

// A clocking query's lines: a connect and a close with nothing between; and
// a call that may have been one: its connect failed, or its close may be the
// next call's.
bool clockingQuery(const LoggedCall& call);
bool possibleClockingQuery(const LoggedCall& call);

// The native methods an error line's origin may name, in words; empty for an
// origin the library does not write.
std::string methodsOfOrigin(std::string_view origin);

}  // namespace zynctl
