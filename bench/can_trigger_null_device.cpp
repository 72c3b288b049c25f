#include "bench/can_trigger_null_device.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "d2xx/d2xx.h"
#include "tests/support/module/wire_bytes.h"

namespace null_device {
namespace {

// Wire format: a nibble and a sequence tag per byte (wire_test::tagAt).
constexpr std::size_t kReadRequestBytes = 32;
constexpr std::uint32_t kReadCommand = 2;
constexpr std::size_t kCountFieldAt = 16;
constexpr std::uint32_t kBitsPerDataWord = 16;
constexpr std::size_t kBytesPerWord = 4;

std::uint32_t decodeLong(const std::uint8_t* bytes) {
    std::uint32_t value = 0;
    for (std::size_t n = 0; n < 2 * kBytesPerWord; ++n) {
        value |= (std::uint32_t{bytes[n]} & 0x0Fu) << (4 * n);
    }
    return value;
}

struct Device {
    int sink = -1;
    int token = 0;
    std::array<std::uint8_t, 4096> reply{};
    std::size_t replyBytes = 0;
    Counts counts;
};

Device& device() {
    static Device instance;
    return instance;
}

void makeSystemCall(const void* bytes, std::size_t count) {
    Device& d = device();
    if (d.sink < 0) {
        d.sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
    }
    [[maybe_unused]] const ssize_t written = write(d.sink, bytes, count);
}

// The echo is the request itself; the data words that follow are zero.
void prepareReply(const std::uint8_t* request) {
    Device& d = device();
    const std::uint32_t span = decodeLong(request + kCountFieldAt) / kBitsPerDataWord;
    const std::size_t total = std::min(d.reply.size(), kReadRequestBytes + kBytesPerWord * span);
    std::memcpy(d.reply.data(), request, kReadRequestBytes);
    for (std::size_t index = kReadRequestBytes; index < total; ++index) {
        d.reply[index] = wire_test::tagAt(index);
    }
    d.replyBytes = total;
}

}  // namespace

Counts counts() {
    return device().counts;
}
void resetCounts() {
    device().counts = Counts{};
}

}  // namespace null_device

extern "C" {

FT_STATUS D2XX_CALL FT_ListDevices(void* arg1, void*, uint32_t) {
    *static_cast<uint32_t*>(arg1) = 1;
    return FT_OK;
}

FT_STATUS D2XX_CALL FT_Open(int, FT_HANDLE* handle) {
    *handle = &null_device::device().token;
    return FT_OK;
}

FT_STATUS D2XX_CALL FT_SetTimeouts(FT_HANDLE, uint32_t, uint32_t) {
    return FT_OK;
}

FT_STATUS D2XX_CALL FT_Purge(FT_HANDLE, uint32_t) {
    null_device::device().replyBytes = 0;
    return FT_OK;
}

FT_STATUS D2XX_CALL FT_Write(FT_HANDLE, void* buffer, uint32_t bytesToWrite, uint32_t* bytesWritten) {
    auto& d = null_device::device();
    ++d.counts.writes;
    null_device::makeSystemCall(buffer, bytesToWrite);
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    if (bytesToWrite == null_device::kReadRequestBytes && null_device::decodeLong(bytes) == null_device::kReadCommand) {
        null_device::prepareReply(bytes);
    }
    *bytesWritten = bytesToWrite;
    return FT_OK;
}

FT_STATUS D2XX_CALL FT_Read(FT_HANDLE, void* buffer, uint32_t bytesToRead, uint32_t* bytesReturned) {
    auto& d = null_device::device();
    ++d.counts.reads;
    null_device::makeSystemCall(buffer, 0);
    const std::size_t count = std::min<std::size_t>(bytesToRead, d.replyBytes);
    std::memcpy(buffer, d.reply.data(), count);
    d.replyBytes = 0;
    *bytesReturned = static_cast<uint32_t>(count);
    return FT_OK;
}

FT_STATUS D2XX_CALL FT_Close(FT_HANDLE) {
    return FT_OK;
}

}  // extern "C"
