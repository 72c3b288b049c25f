#include "ftd2xx/usb/ftdi_device.h"

#include <libusb.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <thread>
#include <utility>

#include "ftd2xx/deadline.h"

namespace ftd2xx {
namespace {

// Pause between two reads that found nothing, so the loop does not spin.
constexpr std::chrono::milliseconds emptyReadPause{1};
// libftdi takes sizes as int.
constexpr std::size_t largestChunk = INT_MAX;

// libusb reads a timeout of 0 as "wait for ever".
int libusbTimeout(std::chrono::milliseconds timeout) {
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 1, INT_MAX));
}

int chunkSize(std::size_t left) {
    return static_cast<int>(std::min(left, largestChunk));
}

}  // namespace

FtdiDevice::FtdiDevice(FtdiContextPtr context) : context_{std::move(context)} {
    setTimeouts(timeouts_);
}

FT_STATUS FtdiDevice::setTimeouts(Timeouts timeouts) {
    if (!context_) {
        return FT_INVALID_HANDLE;
    }
    timeouts_ = timeouts;
    context_->usb_read_timeout = libusbTimeout(timeouts.read);
    context_->usb_write_timeout = libusbTimeout(timeouts.write);
    return FT_OK;
}

FT_STATUS FtdiDevice::purgeReceive() {
    if (!context_) {
        return FT_INVALID_HANDLE;
    }
    return ftdi_tciflush(context_.get()) < 0 ? FT_IO_ERROR : FT_OK;
}

FT_STATUS FtdiDevice::purgeTransmit() {
    if (!context_) {
        return FT_INVALID_HANDLE;
    }
    return ftdi_tcoflush(context_.get()) < 0 ? FT_IO_ERROR : FT_OK;
}

FT_STATUS FtdiDevice::write(std::span<const std::uint8_t> bytes, std::uint32_t& written) {
    written = 0;
    if (!context_) {
        return FT_INVALID_HANDLE;
    }
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const auto chunk = bytes.subspan(sent);
        // On a bulk error libftdi loses the count of what did go out.
        const int result = ftdi_write_data(context_.get(), chunk.data(), chunkSize(chunk.size()));
        if (result <= 0) {
            return FT_IO_ERROR;
        }
        sent += static_cast<std::size_t>(result);
        written = static_cast<std::uint32_t>(sent);
    }
    return FT_OK;
}

FT_STATUS FtdiDevice::read(std::span<std::uint8_t> buffer, std::uint32_t& received) {
    received = 0;
    if (!context_) {
        return FT_INVALID_HANDLE;
    }
    const Deadline deadline{timeouts_.read};
    std::size_t arrived = 0;
    while (arrived < buffer.size()) {
        // Each bulk transfer may wait only for what is left of the timeout.
        context_->usb_read_timeout = libusbTimeout(deadline.remaining());
        const auto chunk = buffer.subspan(arrived);
        const int result = ftdi_read_data(context_.get(), chunk.data(), chunkSize(chunk.size()));
        if (result < 0 && result != LIBUSB_ERROR_TIMEOUT) {
            return FT_IO_ERROR;
        }
        if (result > 0) {
            arrived += static_cast<std::size_t>(result);
            received = static_cast<std::uint32_t>(arrived);
            continue;
        }
        if (deadline.passed()) {
            break;
        }
        std::this_thread::sleep_for(emptyReadPause);
    }
    return FT_OK;
}

FT_STATUS FtdiDevice::close() {
    if (!context_) {
        return FT_OK;
    }
    const int result = ftdi_usb_close(context_.get());
    context_.reset();
    return result < 0 ? FT_IO_ERROR : FT_OK;
}

}  // namespace ftd2xx
