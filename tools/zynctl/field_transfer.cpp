#include "tools/zynctl/field_transfer.h"

#include <string_view>

#include "tools/zynctl/register_catalog.h"
#include "zynlink/zynlink.h"

namespace zynctl {
namespace {

std::string failedText(std::string_view doing, const std::string& fields, std::uint32_t detail) {
    return std::string(doing) + " " + fields + " failed: " + zynDetailText(detail);
}

}  // namespace

FieldValue readModuleField(std::uint32_t address, std::uint32_t width) {
    std::uint32_t detail = 0;
    FieldValue field;
    if (zynReadModeDataAlt(address, width, &detail, &field.value) != ZYN_OK) {
        field.failure = detail;
    }
    return field;
}

TransferFailure writeModuleField(std::uint32_t address, std::uint32_t width, std::uint32_t value) {
    std::uint32_t detail = 0;
    if (zynWriteModeDataAlt(address, width, value, &detail) != ZYN_OK) {
        return detail;
    }
    return std::nullopt;
}

std::string readFailedText(std::uint32_t address, std::uint32_t detail, std::size_t moreFields) {
    std::string fields = describeAddress(address);
    if (moreFields != 0) {
        fields += " and " + std::to_string(moreFields) + " more fields";
    }
    return failedText("reading", fields, detail);
}

std::string writeFailedText(std::uint32_t address, std::uint32_t detail) {
    return failedText("writing", describeAddress(address), detail);
}

}  // namespace zynctl
