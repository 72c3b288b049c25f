#include "zynlink/read_reply.h"

#include <array>
#include <vector>

#include <gmock/gmock.h>

#include "tests/support/module/wire_bytes.h"

namespace zynlink_test {

using namespace wire_test;
namespace {

using ::testing::Each;
using zynlink::Detail;
using zynlink::makeReadLayout;

struct Decoded {
    zynlink::TransferFailure failure;
    std::vector<std::uint16_t> reply;
};

Decoded decode(const zynlink::ReadLayout& layout, std::vector<std::uint8_t> bytes, std::uint32_t reported) {
    bytes.resize(zynlink::wire::kTransferBufferSize, 0);
    zynlink::CodecState state;
    Decoded decoded{std::nullopt, std::vector<std::uint16_t>(layout.replyWords(), 0xEEEE)};
    decoded.failure = zynlink::decodeReadReply(layout, bytes, reported, state, decoded.reply);
    return decoded;
}

TEST(ReadReply, ACountOtherThanTheReplyLengthLeavesTheReplyAlone) {
    const auto layout = makeReadLayout(0x800000, 16, 1);
    const std::array<std::uint16_t, 1> data{0x1234};
    const auto bytes = readReply(0x800000, 16, 1, data);
    ASSERT_EQ(bytes.size(), layout.replyBytes());

    for (const std::uint32_t reported : {0u, 35u, 37u, 2084u, 5000u, 0xFFFFFFFFu}) {
        const Decoded decoded = decode(layout, bytes, reported);
        EXPECT_EQ(decoded.failure, Detail::replyShort) << reported;
        EXPECT_THAT(decoded.reply, Each(0xEEEE));
    }
    EXPECT_EQ(decode(layout, bytes, 36).failure, std::nullopt);
}

TEST(ReadReply, ALayoutThatDoesNotFitIsRefused) {
    auto layout = makeReadLayout(0x80000F, 8192, 1);
    std::vector<std::uint8_t> small(layout.replyBytes() - 1, 0);
    std::vector<std::uint16_t> reply(layout.replyWords(), 0);
    zynlink::CodecState state;
    EXPECT_EQ(zynlink::decodeReadReply(layout, small, layout.replyBytes(), state, reply), Detail::fieldTooLarge);

    std::vector<std::uint8_t> buffer(zynlink::wire::kTransferBufferSize, 0);
    std::vector<std::uint16_t> shortReply(layout.replyWords() - 1, 0);
    EXPECT_EQ(zynlink::decodeReadReply(layout, buffer, layout.replyBytes(), state, shortReply), Detail::fieldTooLarge);

    layout.span = 0;
    EXPECT_EQ(zynlink::decodeReadReply(layout, buffer, layout.replyBytes(), state, reply), Detail::fieldTooLarge);
}

TEST(ReadReply, LayoutOfTheSpanExamples) {
    const auto threeBits = makeReadLayout(0x800405, 3, 1);
    EXPECT_EQ(threeBits.shift, 5u);
    EXPECT_EQ(threeBits.span, 1u);
    EXPECT_EQ(threeBits.countField, 16u);
    EXPECT_EQ(threeBits.replyBytes(), 36u);

    const auto widest = makeReadLayout(0x80000F, 8192, 1);
    EXPECT_EQ(widest.span, 513u);
    EXPECT_EQ(widest.dataWords, 512u);
    EXPECT_EQ(widest.topBits, 16u);
    EXPECT_EQ(widest.replyBytes(), zynlink::wire::kTransferBufferSize);
}

}  // namespace
}  // namespace zynlink_test
