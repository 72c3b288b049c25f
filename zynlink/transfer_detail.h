// Why a transfer failed: the detail code its export reports with ZYN_FAILED.
#pragma once

#include <cstdint>
#include <optional>

#include "zynlink/zynlink.h"

namespace zynlink {

// The codes are the public ZYN_DETAIL_ values; zynDetailText says them in words.
enum class Detail : std::uint16_t {
    addressWindow = ZYN_DETAIL_ADDRESS_WINDOW,
    fieldTooLarge = ZYN_DETAIL_FIELD_TOO_LARGE,
    writeFailed = ZYN_DETAIL_WRITE_FAILED,
    writeShort = ZYN_DETAIL_WRITE_SHORT,
    readFailed = ZYN_DETAIL_READ_FAILED,
    replyShort = ZYN_DETAIL_REPLY_SHORT,
    tagMismatch = ZYN_DETAIL_TAG_MISMATCH,
    echoMismatch = ZYN_DETAIL_ECHO_MISMATCH,
};

// Empty on success.
using TransferFailure = std::optional<Detail>;

constexpr std::uint16_t detailCode(Detail detail) noexcept {
    return static_cast<std::uint16_t>(detail);
}

// A mode-data field holds at most 1024 bytes; the Alt exports at most 32 bits.
inline constexpr std::uint32_t kMaxFieldBits = 8192;
inline constexpr std::uint32_t kMaxAltFieldBits = 32;

}  // namespace zynlink
