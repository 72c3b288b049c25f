// SHA-256 as FIPS 180-4 defines it: the digest of a message of any length
// given in pieces.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace digest {

inline constexpr std::size_t kSha256Bytes = 32;
inline constexpr std::size_t kSha256BlockBytes = 64;

using Sha256Digest = std::array<std::uint8_t, kSha256Bytes>;

class Sha256 {
public:
    Sha256();

    void update(std::span<const std::uint8_t> bytes);
    void update(std::string_view text);
    // The digest of everything given; the object starts afresh afterwards.
    Sha256Digest finish();

private:
    void compress(std::span<const std::uint8_t, kSha256BlockBytes> block);

    std::array<std::uint32_t, 8> state_{};
    std::array<std::uint8_t, kSha256BlockBytes> block_{};
    std::size_t blockFill_ = 0;
    std::uint64_t messageBytes_ = 0;
};

Sha256Digest sha256(std::span<const std::uint8_t> bytes);
Sha256Digest sha256(std::string_view text);

}  // namespace digest
