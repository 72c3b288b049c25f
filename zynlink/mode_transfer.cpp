#include "zynlink/mode_transfer.h"

#include <array>
#include <span>

#include "zynlink/address_region_rules.h"
#include "zynlink/d2xx_binding.h"
#include "zynlink/link_state.h"
#include "zynlink/read_reply.h"
#include "zynlink/wire_codec.h"

namespace zynlink {
namespace {

TransferFailure sendRequest(std::span<std::uint8_t> request) {
    if (!linkOpen()) {
        return Detail::writeFailed;
    }
    std::uint32_t bytesWritten = 0;
    if (d2xx::write(linkState.deviceHandle, request, bytesWritten) != FT_OK) {
        return Detail::writeFailed;
    }
    if (bytesWritten != request.size()) {
        return Detail::writeShort;
    }
    return std::nullopt;
}

}  // namespace

TransferFailure writeField(std::uint32_t address, std::uint32_t bitCount, const std::uint16_t* dataWords) {
    if (bitCount > kMaxFieldBits) {
        return Detail::fieldTooLarge;
    }
    if (!writeAllowed(address, bitCount)) {
        return Detail::addressWindow;
    }
    WireCodec codec = transferCodec();
    codec.startMessage();
    const std::array<std::uint32_t, 3> header{wire::kWriteCommand, address, bitCount};
    codec.putLongs(header);
    codec.putWords(std::span(dataWords, fieldWords(bitCount)));
    return sendRequest(codec.message());
}

TransferFailure readField(std::uint32_t address, std::uint32_t bitCount, std::uint32_t snapshotFlag,
                          std::uint16_t* reply) {
    // The module has no empty read; the narrowest is one bit.
    const std::uint32_t bitsRead = bitCount == 0 ? 1 : bitCount;
    if (bitsRead > kMaxFieldBits) {
        return Detail::fieldTooLarge;
    }
    if (!readAllowed(address, bitsRead)) {
        return Detail::addressWindow;
    }
    const ReadLayout layout = makeReadLayout(address, bitsRead, snapshotFlag);
    WireCodec codec = transferCodec();
    codec.startMessage();
    const std::array<std::uint32_t, 4> header{wire::kReadCommand, address, layout.countField, snapshotFlag};
    codec.putLongs(header);
    if (const TransferFailure failure = sendRequest(codec.message())) {
        return failure;
    }
    const std::span<std::uint8_t> replyBytes = std::span(transferBuffer).first(layout.replyBytes());
    std::uint32_t bytesReceived = 0;
    if (d2xx::read(linkState.deviceHandle, replyBytes, bytesReceived) != FT_OK) {
        return Detail::readFailed;
    }
    return decodeReadReply(layout, transferBuffer, bytesReceived, codecState, std::span(reply, layout.replyWords()));
}

}  // namespace zynlink
