/*
 * Exercises WireCodec on small arrays in which each byte holds a position tag in its high nibble
 * and four data bits in its low one. The codec works on the caller's buffer, while the position
 * and the first tag error live in a CodecState. startMessage goes back to the first byte, so a
 * test can read what it has just written.
 */
#include "zynlink/wire_codec.h"

#include <array>

#include <gmock/gmock.h>

#include "tests/support/module/wire_bytes.h"

namespace zynlink_test {

using namespace wire_test;
namespace {

using zynlink::CodecState;
using zynlink::WireCodec;

TEST(WireCodec, TagsRunToF0ThenCycleFrom80) {
    std::array<std::uint8_t, 40> buffer{};
    CodecState state;
    WireCodec codec(buffer, state);
    codec.startMessage();
    for (int i = 0; i < 10; ++i) {
        codec.putWord(0);
    }

    for (std::size_t i = 0; i < buffer.size(); ++i) {
        EXPECT_EQ(buffer[i], tagAt(i)) << "byte " << i;
    }
    EXPECT_EQ(buffer[16], 0x80);
    EXPECT_EQ(buffer[24], 0x80);
    EXPECT_EQ(state.bufferPos, 40u);
}

TEST(WireCodec, LongsTravelLowNibbleAndLowWordFirst) {
    std::array<std::uint8_t, 8> buffer{};
    CodecState state;
    WireCodec codec(buffer, state);
    codec.startMessage();
    codec.putLong(0x12345678);

    EXPECT_THAT(buffer, ::testing::ElementsAre(0x08, 0x17, 0x26, 0x35, 0x44, 0x53, 0x62, 0x71));
    codec.startMessage();
    EXPECT_EQ(codec.getLong(), 0x12345678u);
    EXPECT_EQ(state.tagError, 0u);
}

TEST(WireCodec, FirstTagMismatchIsKeptAndDecodingGoesOn) {
    // The low nibbles run from 1 to 8, least significant first, so the value comes out whole
    // despite the two bad tags.
    std::array<std::uint8_t, 8> buffer{0x01, 0x12, 0x53, 0x34, 0x75, 0x56, 0x67, 0x78};
    CodecState state;
    WireCodec codec(buffer, state);
    codec.startMessage();

    EXPECT_EQ(codec.getLong(), 0x87654321u);
    // Byte 2 brought tag 0x50 where 0x20 was due; byte 4's mismatch is not kept.
    EXPECT_EQ(state.tagError, 0x500020u);
}

TEST(WireCodec, MismatchOnTheFirstByteIsStillNonzero) {
    std::array<std::uint8_t, 4> buffer{0x00, 0x10, 0x20, 0x30};
    CodecState state;
    WireCodec codec(buffer, state);
    codec.startMessage();
    codec.getWord();
    EXPECT_EQ(state.tagError, 0u);

    buffer[0] = 0x90;
    codec.startMessage();
    codec.getWord();
    // The tag found sits above the tag due, 16 bits up, so a due tag of 0x00 cannot hide the
    // error.
    EXPECT_EQ(state.tagError, 0x900000u);
}

}  // namespace
}  // namespace zynlink_test
