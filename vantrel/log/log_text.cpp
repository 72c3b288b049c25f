#include "vantrel/log/log_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace vantrel {
namespace {

constexpr std::uint32_t kTen = LogText::kTen;
constexpr std::uint32_t kHundred = LogText::kHundred;

constexpr std::uint32_t kTenThousand = 10000;

// four / 100 for every four below 10000: 5243 / 2^19 exceeds 1/100 by so
// little that the error stays below the gap to the next whole number.
constexpr std::uint32_t hundredsOf(std::uint32_t four) noexcept {
    return (four * 5243u) >> 19u;
}

static_assert([] {
    for (std::uint32_t four = 0; four < kTenThousand; ++four) {
        if (hundredsOf(four) != four / kHundred) {
            return false;
        }
    }
    return true;
}());

// "00" "01" ... "99": the digits of each number below 100, in pairs.
constexpr std::array<char, std::size_t{2}* kHundred> kDigitPairs = [] {
    std::array<char, std::size_t{2} * kHundred> pairs{};
    for (std::uint32_t n = 0; n < kHundred; ++n) {
        pairs[std::size_t{2} * n] = static_cast<char>('0' + n / kTen);
        pairs[2 * n + 1] = static_cast<char>('0' + n % kTen);
    }
    return pairs;
}();

constexpr std::array<std::uint32_t, 10> kPowersOfTen{1,      10,      100,      1000,      10000,
                                                     100000, 1000000, 10000000, 100000000, 1000000000};

// The number of decimal digits: a guess from the bit width (1233 / 4096 is
// just below log10 2) that is exact or one short, and the power of ten that
// tells which. number | 1 keeps 0 at one digit; no power of ten above 1 is
// odd, so it compares with them as number does.
constexpr std::size_t decimalDigits(std::uint32_t number) noexcept {
    const std::uint32_t odd = number | 1u;
    const auto guess = static_cast<std::size_t>((static_cast<std::uint32_t>(std::bit_width(odd)) * 1233u) >> 12u);
    return guess + (odd >= kPowersOfTen[guess] ? 1 : 0);
}

static_assert(decimalDigits(0) == 1 && decimalDigits(9) == 1 && decimalDigits(10) == 2 && decimalDigits(99) == 2);
static_assert(decimalDigits(100) == 3 && decimalDigits(999999999) == 9 && decimalDigits(1000000000) == 10);
static_assert(decimalDigits(4294967295u) == 10);
static_assert([] {
    for (std::size_t k = 1; k < kPowersOfTen.size(); ++k) {
        if (decimalDigits(kPowersOfTen[k] - 1) != k || decimalDigits(kPowersOfTen[k]) != k + 1) {
            return false;
        }
    }
    return true;
}());

}  // namespace

// Only the text's own bytes are copied: the rest of the buffer holds nothing.
LogText::LogText(const LogText& other)
    : length_(other.length_), spilled_(other.spilled_), isSpilled_(other.isSpilled_) {
    std::copy_n(other.inline_.data(), length_, inline_.data());
}

LogText& LogText::operator=(const LogText& other) {
    if (this != &other) {
        length_ = other.length_;
        spilled_ = other.spilled_;
        isSpilled_ = other.isSpilled_;
        std::copy_n(other.inline_.data(), length_, inline_.data());
    }
    return *this;
}

LogText& LogText::spill(std::string_view piece) {
    if (!isSpilled_) {
        spilled_.assign(inline_.data(), length_);
        isSpilled_ = true;
    }
    spilled_ += piece;
    return *this;
}

std::size_t LogText::writeDigits(char* out, std::uint32_t number) noexcept {
    const std::size_t digits = decimalDigits(number);
    char* at = out + digits;
    // Four digits a turn while more than four remain: one division by 10000,
    // and the four split into two pairs by a multiplication.
    while (number >= kTenThousand) {
        const std::uint32_t four = number % kTenThousand;
        number /= kTenThousand;
        const std::uint32_t high = hundredsOf(four);
        const std::uint32_t low = four - high * kHundred;
        at -= 4;
        std::memcpy(at, &kDigitPairs[std::size_t{2} * high], 2);
        std::memcpy(at + 2, &kDigitPairs[std::size_t{2} * low], 2);
    }
    while (number >= kHundred) {
        const std::uint32_t pair = number % kHundred;
        number /= kHundred;
        at -= 2;
        std::memcpy(at, &kDigitPairs[std::size_t{2} * pair], 2);
    }
    if (number >= kTen) {
        std::memcpy(out, &kDigitPairs[std::size_t{2} * number], 2);
    } else {
        *out = static_cast<char>('0' + number);
    }
    return digits;
}

std::size_t LogText::writeDigits(char* out, std::int32_t number) noexcept {
    if (number >= 0) {
        return writeDigits(out, static_cast<std::uint32_t>(number));
    }
    // The magnitude in unsigned arithmetic, so that the most negative number
    // has one too.
    *out = '-';
    return 1 + writeDigits(out + 1, 0u - static_cast<std::uint32_t>(number));
}

}  // namespace vantrel
