// Why a transfer failed: the detail code its export reports with ZYN_FAILED.
#pragma once

#include <cstdint>
#include <optional>

namespace zynlink {

enum class Detail : std::uint16_t {
    addressWindow = 0,  // the address window refuses the field
    fieldTooLarge = 1,  // nothing sent
    writeFailed = 2,    // D2XX write failed, or no link is open
    writeShort = 3,     // D2XX wrote only part of the request
    readFailed = 4,     // D2XX read of the reply failed
    replyShort = 5,     // the reply's length is not the one expected
    tagMismatch = 6,    // a reply byte carried the wrong sequence tag
    echoMismatch = 7,   // an echo field of the reply differs from the request
};

// Empty on success.
using TransferFailure = std::optional<Detail>;

constexpr std::uint16_t detailCode(Detail detail) noexcept { return static_cast<std::uint16_t>(detail); }

// A mode-data field holds at most 1024 bytes; the Alt exports at most 32 bits.
inline constexpr std::uint32_t kMaxFieldBits = 8192;
inline constexpr std::uint32_t kMaxAltFieldBits = 32;

}  // namespace zynlink
