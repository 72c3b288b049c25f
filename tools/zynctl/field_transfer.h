// One module field moved through the driver, and when the move fails, the
// driver's reason for it (a ZYN_DETAIL_ code of zynlink.h), so that zynctl can
// say why and not only that.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace zynctl {

// The detail code of a failed transfer; empty on success.
using TransferFailure = std::optional<std::uint32_t>;

struct FieldValue {
    std::uint32_t value = 0;  // meaningful only without a failure
    TransferFailure failure;
};

// At most 32 bits, over the open link.
FieldValue readModuleField(std::uint32_t address, std::uint32_t width);
TransferFailure writeModuleField(std::uint32_t address, std::uint32_t width, std::uint32_t value);

// "reading TSPhrase3[1] failed: reply byte with a wrong sequence tag", the
// field named from its module bit address; with more failed reads of the
// same reason, "reading TSPhrase3[1] and 5 more fields failed: ...".
std::string readFailedText(std::uint32_t address, std::uint32_t detail, std::size_t moreFields = 0);
std::string writeFailedText(std::uint32_t address, std::uint32_t detail);

}  // namespace zynctl
