// The D2XX calls of one run, made again byte for byte: what a program's
// transfers cost at the least, in the same device.
#pragma once

#include <vector>

#include "tests/support/d2xx/d2xx_double.h"

namespace d2xx_replay {

// Makes the recorded calls again, in order, with their arguments and bytes.
// handle carries the device opened by one replay to the next, whose first
// call closes it as the driver closes its earlier link.
void replay(const std::vector<d2xx_double::Call>& calls, FT_HANDLE& handle);

}  // namespace d2xx_replay
