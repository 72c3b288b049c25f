// HMAC with SHA-256 (RFC 2104, the values of RFC 4231), and the comparison
// of two digests that takes the same time wherever they differ.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "digest/sha256.h"

namespace digest {

// A key longer than a SHA-256 block is hashed first, as RFC 2104 says.
Sha256Digest hmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message);
Sha256Digest hmacSha256(std::span<const std::uint8_t> key, std::string_view message);

// Whether a and b hold the same bytes, looking at every byte of both
// whatever they hold: the time tells only their lengths.
bool sameBytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

}  // namespace digest
