// The detail codes of zynlink.h and their texts, from C++ and from C: the
// codes keep the numbers the transfers report, every code has its text, and
// a code the driver never reports still gets one.
#include <gtest/gtest.h>

#include <cstdint>

#include "zynlink/zynlink.h"

extern "C" const char* detailTextInC(uint32_t detail);

namespace {

struct DetailCase {
    std::uint32_t code;
    std::uint32_t named;  // the header's constant for the code
    const char* text;
};

constexpr DetailCase kDetails[] = {
    {0, ZYN_DETAIL_ADDRESS_WINDOW, "address window refused"},
    {1, ZYN_DETAIL_FIELD_TOO_LARGE, "field too large, nothing sent"},
    {2, ZYN_DETAIL_WRITE_FAILED, "write of the request failed, or no link is open"},
    {3, ZYN_DETAIL_WRITE_SHORT, "request written only in part"},
    {4, ZYN_DETAIL_READ_FAILED, "read of the reply failed"},
    {5, ZYN_DETAIL_REPLY_SHORT, "reply shorter than expected"},
    {6, ZYN_DETAIL_TAG_MISMATCH, "reply byte with a wrong sequence tag"},
    {7, ZYN_DETAIL_ECHO_MISMATCH, "echo of the request did not match"},
};

TEST(DetailText, EveryCodeHasItsText) {
    for (const DetailCase& detail : kDetails) {
        EXPECT_EQ(detail.named, detail.code);
        EXPECT_STREQ(zynDetailText(detail.code), detail.text) << detail.code;
        EXPECT_STREQ(detailTextInC(detail.code), detail.text) << detail.code;
    }
}

TEST(DetailText, AnUnknownCodeSaysSo) {
    for (const std::uint32_t code : {8u, 0xFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        EXPECT_STREQ(zynDetailText(code), "unknown detail code") << code;
        EXPECT_STREQ(detailTextInC(code), "unknown detail code") << code;
    }
}

}  // namespace
