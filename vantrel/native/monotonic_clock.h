// Whole seconds of a clock that only moves forward, whatever happens to the
// wall clock; one implementation per platform.
#pragma once

#include <chrono>

namespace vantrel {

std::chrono::seconds monotonicWholeSeconds();

}  // namespace vantrel
