// Feeds the reply decoder every reply a module or a faulty D2XX could hand
// it: any bytes, any reported length, for any read the driver can send.
// Checks that it stays inside the transfer buffer and the reply block, and
// that a reply it accepts is realigned bit for bit.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "zynlink/read_reply.h"

namespace {

using zynlink::Detail;
using zynlink::ReadLayout;

constexpr std::uint16_t canary = 0xA5C3;
constexpr std::size_t canaryWords = 8;

struct Input {
    const std::uint8_t* data;
    std::size_t size;

    template <typename T>
    T take() {
        T value{};
        const std::size_t n = size < sizeof(T) ? size : sizeof(T);
        std::memcpy(&value, data, n);
        data += n;
        size -= n;
        return value;
    }
};

std::uint8_t tagAt(std::size_t index) {
    return static_cast<std::uint8_t>(index < 16 ? index * 0x10 : 0x80 + ((index - 16) % 8) * 0x10);
}

// The field's bits straight from the data nibbles of the reply.
bool fieldBit(const std::array<std::uint8_t, zynlink::wire::kTransferBufferSize>& buffer, const ReadLayout& layout,
              std::uint32_t bit) {
    const std::uint32_t position = layout.shift + bit;
    const std::size_t byte = zynlink::wire::kReadHeaderBytes + position / 4;
    return ((buffer[byte] >> (position % 4)) & 1u) != 0;
}

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input{data, size};
    const auto address = input.take<std::uint32_t>();
    const auto bitCount = static_cast<std::uint32_t>(input.take<std::uint16_t>() % zynlink::kMaxFieldBits + 1);
    const auto snapshotFlag = std::uint32_t{input.take<std::uint8_t>()};
    const auto mode = input.take<std::uint8_t>();
    const auto reportedLength = input.take<std::uint32_t>();

    const ReadLayout layout = zynlink::makeReadLayout(address, bitCount, snapshotFlag);

    std::array<std::uint8_t, zynlink::wire::kTransferBufferSize> buffer{};
    std::memcpy(buffer.data(), input.data, input.size < buffer.size() ? input.size : buffer.size());
    // Mostly correct tags and length, so that the data path is reached too.
    if ((mode & 1u) != 0) {
        for (std::size_t i = 0; i < buffer.size(); ++i) {
            buffer[i] = static_cast<std::uint8_t>((buffer[i] & 0x0F) | tagAt(i));
        }
    }
    const std::uint32_t bytesReceived = (mode & 2u) != 0 ? layout.replyBytes() : reportedLength;

    std::vector<std::uint16_t> reply(layout.replyWords() + canaryWords, canary);
    zynlink::CodecState state;
    const zynlink::TransferFailure failure =
        zynlink::decodeReadReply(layout, buffer, bytesReceived, state, std::span(reply).first(layout.replyWords()));

    for (std::size_t i = layout.replyWords(); i < reply.size(); ++i) {
        check(reply[i] == canary);
    }
    check(state.bufferPos <= buffer.size());
    if (failure == Detail::replyShort) {
        check(bytesReceived != layout.replyBytes());
        return 0;
    }
    check(!failure || *failure == Detail::tagMismatch || *failure == Detail::echoMismatch);
    check(state.bufferPos == layout.replyBytes());
    for (std::uint32_t bit = 0; bit < layout.dataWords * 16; ++bit) {
        const bool got = ((reply[zynlink::kReplyEchoWords + bit / 16] >> (bit % 16)) & 1u) != 0;
        check(got == (bit < bitCount && fieldBit(buffer, layout, bit)));
    }
    return 0;
}
