// The wall clock in local time, one implementation per platform.
#pragma once

#include <ctime>

namespace vantrel {

// Fills localTime with the current local time (whole seconds); false when
// the clock cannot be read or converted.
bool currentLocalTime(std::tm& localTime);

}  // namespace vantrel
