#include "digest/hmac_sha256.h"

#include <algorithm>
#include <array>

namespace digest {
namespace {

constexpr std::uint8_t kInnerPad = 0x36;
constexpr std::uint8_t kOuterPad = 0x5c;

}  // namespace

Sha256Digest hmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message) {
    std::array<std::uint8_t, kSha256BlockBytes> block{};
    if (key.size() > block.size()) {
        const Sha256Digest hashed = sha256(key);
        std::copy(hashed.begin(), hashed.end(), block.begin());
    } else {
        std::copy(key.begin(), key.end(), block.begin());
    }
    std::array<std::uint8_t, kSha256BlockBytes> pad{};
    Sha256 inner;
    std::transform(block.begin(), block.end(), pad.begin(),
                   [](std::uint8_t byte) { return static_cast<std::uint8_t>(byte ^ kInnerPad); });
    inner.update(pad);
    inner.update(message);
    const Sha256Digest innerDigest = inner.finish();

    Sha256 outer;
    std::transform(block.begin(), block.end(), pad.begin(),
                   [](std::uint8_t byte) { return static_cast<std::uint8_t>(byte ^ kOuterPad); });
    outer.update(pad);
    outer.update(innerDigest);
    return outer.finish();
}

Sha256Digest hmacSha256(std::span<const std::uint8_t> key, std::string_view message) {
    return hmacSha256(key, std::span{reinterpret_cast<const std::uint8_t*>(message.data()), message.size()});
}

bool sameBytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    if (a.size() != b.size()) {
        return false;
    }
    // volatile keeps the compiler from ending the loop at the first
    // difference.
    volatile std::uint8_t difference = 0;
    for (std::size_t n = 0; n < a.size(); ++n) {
        difference = static_cast<std::uint8_t>(difference | (a[n] ^ b[n]));
    }
    return difference == 0;
}

}  // namespace digest
