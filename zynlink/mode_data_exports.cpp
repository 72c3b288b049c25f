// The five transfer exports: thin shells that unpack the caller's blocks and
// integers and report the detail code the way each signature does.
#include "zynlink/zynlink.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "zynlink/export_lock.h"
#include "zynlink/mode_transfer.h"
#include "zynlink/read_reply.h"
#include "zynlink/transfer_detail.h"
#include "zynlink/wire_codec.h"

namespace zynlink {
namespace {

// Word positions in the caller's blocks: address, bit count, then the data
// (write) or the snapshot flag (read), each 32-bit value low word first.
constexpr std::size_t kAddressWord = 0;
constexpr std::size_t kBitCountWord = 2;
constexpr std::size_t kWriteDataWord = 4;
constexpr std::size_t kSnapshotWord = 4;
constexpr std::size_t kReadRequestWords = 6;
constexpr std::size_t kReplyDetailWord = 0;
constexpr std::size_t kReplyDataWord = kReplyEchoWords;

// Enough for the realigned data of up to 32 bits.
constexpr std::size_t kAltReplyWords = 16;

constexpr std::uint32_t kSnapshotTaken = 1;
constexpr std::uint32_t kNoSnapshot = 0;

constexpr std::uint32_t longAt(const std::uint16_t* block, std::size_t index) noexcept {
    return std::uint32_t{block[index]} | (std::uint32_t{block[index + 1]} << wire::kBitsPerWord);
}

constexpr std::uint16_t lowWord(std::uint32_t value) noexcept {
    return static_cast<std::uint16_t>(value & wire::kWordMask);
}

constexpr std::uint16_t highWord(std::uint32_t value) noexcept {
    return static_cast<std::uint16_t>(value >> wire::kBitsPerWord);
}

TransferFailure writeBlock(const std::uint16_t* block) {
    return writeField(longAt(block, kAddressWord), longAt(block, kBitCountWord), block + kWriteDataWord);
}

TransferFailure readBlock(const std::uint16_t* request, std::uint16_t* reply) {
    return readField(longAt(request, kAddressWord), longAt(request, kBitCountWord), longAt(request, kSnapshotWord),
                     reply);
}

int32_t readAlt(std::uint32_t address, std::uint32_t bitCount, std::uint32_t snapshotFlag, std::uint32_t* detail,
                std::uint32_t* value) {
    if (detail == nullptr || value == nullptr) {
        return ZYN_FAILED;
    }
    if (bitCount > kMaxAltFieldBits) {
        *detail = detailCode(Detail::fieldTooLarge);
        return ZYN_FAILED;
    }
    const std::array<std::uint16_t, kReadRequestWords> request{lowWord(address),      highWord(address),
                                                               lowWord(bitCount),     highWord(bitCount),
                                                               lowWord(snapshotFlag), highWord(snapshotFlag)};
    std::array<std::uint16_t, kAltReplyWords> reply{};
    const TransferFailure failure = readBlock(request.data(), reply.data());
    if (failure) {
        reply[kReplyDetailWord] = detailCode(*failure);
    }
    // After a success word 0 holds the echoed address's low half.
    *detail = reply[kReplyDetailWord];
    if (failure) {
        return ZYN_FAILED;
    }
    *value = bitCount > wire::kBitsPerWord ? longAt(reply.data(), kReplyDataWord) : reply[kReplyDataWord];
    return ZYN_OK;
}

}  // namespace
}  // namespace zynlink

extern "C" {

int32_t zynWriteModeData(const uint16_t* block, uint16_t* detail) {
    const zynlink::ExportLock serialized;
    using namespace zynlink;
    if (block == nullptr || detail == nullptr) {
        return ZYN_FAILED;
    }
    if (const TransferFailure failure = writeBlock(block)) {
        *detail = detailCode(*failure);
        return ZYN_FAILED;
    }
    return ZYN_OK;
}

int32_t zynWriteModeDataAlt(uint32_t address, uint32_t bitCount, uint32_t value, uint32_t* detail) {
    const zynlink::ExportLock serialized;
    using namespace zynlink;
    if (detail == nullptr) {
        return ZYN_FAILED;
    }
    if (bitCount > kMaxAltFieldBits) {
        *detail = detailCode(Detail::fieldTooLarge);
        return ZYN_FAILED;
    }
    // Bits of value above bitCount travel as they are; the module takes bitCount.
    const std::array<std::uint16_t, 2> data{lowWord(value), highWord(value)};
    const TransferFailure failure = writeField(address, bitCount, data.data());
    *detail = failure ? detailCode(*failure) : std::uint16_t{0};
    return failure ? ZYN_FAILED : ZYN_OK;
}

int32_t zynReadModeData(const uint16_t* request, uint16_t* reply) {
    const zynlink::ExportLock serialized;
    using namespace zynlink;
    if (request == nullptr || reply == nullptr) {
        return ZYN_FAILED;
    }
    if (const TransferFailure failure = readBlock(request, reply)) {
        reply[kReplyDetailWord] = detailCode(*failure);
        return ZYN_FAILED;
    }
    return ZYN_OK;
}

int32_t zynReadModeDataAlt(uint32_t address, uint32_t bitCount, uint32_t* detail, uint32_t* value) {
    const zynlink::ExportLock serialized;
    return zynlink::readAlt(address, bitCount, zynlink::kSnapshotTaken, detail, value);
}

int32_t zynReadModeDataAltNoSnapshot(uint32_t address, uint32_t bitCount, uint32_t* detail, uint32_t* value) {
    const zynlink::ExportLock serialized;
    return zynlink::readAlt(address, bitCount, zynlink::kNoSnapshot, detail, value);
}

}  // extern "C"
