// The known name closest to a mistyped one, for "did you mean" hints.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace did_you_mean {

// The name of known at the smallest edit distance from typed, if that
// distance is small enough to be a typing slip (at most a third of the
// name, at least 1); the first such name on a tie.
std::optional<std::string> nearestName(std::string_view typed, std::span<const std::string> known);

}  // namespace did_you_mean
