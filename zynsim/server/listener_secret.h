// The secret of the loopback TCP listener. Any local user can connect to a
// TCP port, so a driver is let in there only when it proves in its greeting
// that it holds this secret: 128 bits from the system's random source,
// drawn at start.
#pragma once

#include <string>

namespace zynsim {

// kSecretDigits lower-case hex digits; throws std::runtime_error when the
// system's random source gives nothing.
std::string drawListenerSecret();

}  // namespace zynsim
