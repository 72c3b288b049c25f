// Bytes from the system's random source, for the listener's secret and for
// the challenges of the greeting. random_bytes_posix.cpp asks the kernel
// (the getrandom system call, or /dev/urandom where the kernel lacks it);
// random_bytes_win32.cpp asks BCryptGenRandom.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace sim_link {

// Fills into; false with the system's reason in why when the source gave
// nothing.
bool drawRandomBytes(std::span<std::uint8_t> into, std::string& why);

// count random bytes as 2 * count lower-case hex digits; nullopt with the
// reason in why when the source gave nothing.
std::optional<std::string> drawRandomHex(std::size_t count, std::string& why);

// bytes as lower-case hex digits, two a byte.
std::string lowerHex(std::span<const std::uint8_t> bytes);

}  // namespace sim_link
