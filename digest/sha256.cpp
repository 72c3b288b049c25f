#include "digest/sha256.h"

#include <algorithm>

namespace digest {
namespace {

// The first 32 bits of the fractional parts of the square roots of the
// first eight primes.
constexpr std::array<std::uint32_t, 8> kInitialState{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                     0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// The first 32 bits of the fractional parts of the cube roots of the first
// 64 primes.
constexpr std::array<std::uint32_t, 64> kRoundConstants{
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr std::size_t kLengthBytes = 8;
constexpr std::uint8_t kFirstPaddingByte = 0x80;

constexpr std::uint32_t rotateRight(std::uint32_t x, unsigned n) {
    return (x >> n) | (x << (32U - n));
}

constexpr std::uint32_t bigEndianWord(std::span<const std::uint8_t, kSha256BlockBytes> block, std::size_t at) {
    return (std::uint32_t{block[at]} << 24) | (std::uint32_t{block[at + 1]} << 16) |
           (std::uint32_t{block[at + 2]} << 8) | std::uint32_t{block[at + 3]};
}

}  // namespace

Sha256::Sha256() : state_{kInitialState} {}

void Sha256::compress(std::span<const std::uint8_t, kSha256BlockBytes> block) {
    std::array<std::uint32_t, 64> schedule{};
    for (std::size_t t = 0; t < 16; ++t) {
        schedule[t] = bigEndianWord(block, 4 * t);
    }
    for (std::size_t t = 16; t < schedule.size(); ++t) {
        const std::uint32_t s0 =
            rotateRight(schedule[t - 15], 7) ^ rotateRight(schedule[t - 15], 18) ^ (schedule[t - 15] >> 3);
        const std::uint32_t s1 =
            rotateRight(schedule[t - 2], 17) ^ rotateRight(schedule[t - 2], 19) ^ (schedule[t - 2] >> 10);
        schedule[t] = schedule[t - 16] + s0 + schedule[t - 7] + s1;
    }
    auto [a, b, c, d, e, f, g, h] = state_;
    for (std::size_t t = 0; t < schedule.size(); ++t) {
        const std::uint32_t sum1 = rotateRight(e, 6) ^ rotateRight(e, 11) ^ rotateRight(e, 25);
        const std::uint32_t choice = (e & f) ^ (~e & g);
        const std::uint32_t first = h + sum1 + choice + kRoundConstants[t] + schedule[t];
        const std::uint32_t sum0 = rotateRight(a, 2) ^ rotateRight(a, 13) ^ rotateRight(a, 22);
        const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        const std::uint32_t second = sum0 + majority;
        h = g;
        g = f;
        f = e;
        e = d + first;
        d = c;
        c = b;
        b = a;
        a = first + second;
    }
    const std::array<std::uint32_t, 8> worked{a, b, c, d, e, f, g, h};
    for (std::size_t n = 0; n < state_.size(); ++n) {
        state_[n] += worked[n];
    }
}

void Sha256::update(std::span<const std::uint8_t> bytes) {
    messageBytes_ += bytes.size();
    while (!bytes.empty()) {
        const std::size_t taken = std::min(bytes.size(), block_.size() - blockFill_);
        std::copy_n(bytes.begin(), taken, block_.begin() + static_cast<std::ptrdiff_t>(blockFill_));
        blockFill_ += taken;
        bytes = bytes.subspan(taken);
        if (blockFill_ == block_.size()) {
            compress(block_);
            blockFill_ = 0;
        }
    }
}

void Sha256::update(std::string_view text) {
    update(std::span{reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

Sha256Digest Sha256::finish() {
    // The message is taken modulo 2^64 bits, as the standard counts it.
    const std::uint64_t messageBits = messageBytes_ << 3;
    const std::array<std::uint8_t, 1> marker{kFirstPaddingByte};
    update(marker);
    const std::array<std::uint8_t, kSha256BlockBytes> zeros{};
    const std::size_t roomForLength = block_.size() - kLengthBytes;
    const std::size_t padding =
        blockFill_ <= roomForLength ? roomForLength - blockFill_ : block_.size() - blockFill_ + roomForLength;
    update(std::span{zeros}.first(padding));
    std::array<std::uint8_t, kLengthBytes> length{};
    for (std::size_t n = 0; n < length.size(); ++n) {
        length[n] = static_cast<std::uint8_t>(messageBits >> (8 * (length.size() - 1 - n)));
    }
    update(length);

    Sha256Digest result{};
    for (std::size_t n = 0; n < state_.size(); ++n) {
        for (std::size_t k = 0; k < 4; ++k) {
            result[4 * n + k] = static_cast<std::uint8_t>(state_[n] >> (24 - 8 * k));
        }
    }
    *this = Sha256{};
    return result;
}

Sha256Digest sha256(std::span<const std::uint8_t> bytes) {
    Sha256 hash;
    hash.update(bytes);
    return hash.finish();
}

Sha256Digest sha256(std::string_view text) {
    Sha256 hash;
    hash.update(text);
    return hash.finish();
}

}  // namespace digest
