// The D2XX functions the driver uses when the loaded D2XX library offers
// them and does without otherwise. They are looked up by name in the library
// that serves the seven bound calls, once, when first asked for; a library
// without them is used exactly as if they did not exist.
#pragma once

#include "d2xx/d2xx.h"

namespace zynlink::d2xx {

// FT_SetLatencyTimer of the loaded D2XX library, or null when it has none.
// One implementation per platform.
FT_SetLatencyTimerFunction findSetLatencyTimer() noexcept;

}  // namespace zynlink::d2xx
