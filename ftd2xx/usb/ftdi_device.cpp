#include "ftd2xx/usb/ftdi_device.h"

#include <libusb.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <utility>

#include "ftd2xx/deadline.h"
#include "ftd2xx/diagnostics.h"
#include "ftd2xx/usb/ftdi_packets.h"

namespace ftd2xx {
namespace {

// The longest bulk transfer submitted at once.
constexpr std::size_t kLongestTransfer = std::size_t{64} * 1024;

// libusb reads a timeout of 0 as "wait for ever".
unsigned int libusbTimeout(std::chrono::milliseconds timeout) {
    return static_cast<unsigned int>(std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 1, INT_MAX));
}

}  // namespace

FtdiDevice::FtdiDevice(FtdiContextPtr context, std::string label)
    : context_{std::move(context)}, label_{std::move(label)}, packets_(kLongestTransfer) {
    if (ftdi_set_latency_timer(context_.get(), static_cast<unsigned char>(kLatencyTimer.count())) < 0) {
        // Replies then come late, but they come.
        diagnostic("usb: cannot set the latency timer of " + label_ + ": " + ftdi_get_error_string(context_.get()));
    }
}

FT_STATUS FtdiDevice::usable() const {
    if (!context_) {
        return FT_INVALID_HANDLE;
    }
    return gone_ ? FT_IO_ERROR : FT_OK;
}

FT_STATUS FtdiDevice::failed(const char* what, int libusbError) {
    if (libusbError == LIBUSB_ERROR_NO_DEVICE) {
        gone_ = true;
    }
    diagnostic(std::string{"usb: "} + what + " " + label_ + " failed: " + libusb_strerror(libusbError));
    return FT_IO_ERROR;
}

FT_STATUS FtdiDevice::failedRequest(const char* what) {
    diagnostic(std::string{"usb: "} + what + " " + label_ + " failed: " + ftdi_get_error_string(context_.get()));
    return FT_IO_ERROR;
}

FT_STATUS FtdiDevice::setLatencyTimer(std::chrono::milliseconds latency) {
    if (const FT_STATUS status = usable(); status != FT_OK) {
        return status;
    }
    if (ftdi_set_latency_timer(context_.get(), static_cast<unsigned char>(latency.count())) < 0) {
        return failedRequest("setting the latency timer of");
    }
    return FT_OK;
}

FT_STATUS FtdiDevice::setTimeouts(Timeouts timeouts) {
    if (const FT_STATUS status = usable(); status != FT_OK) {
        return status;
    }
    timeouts_ = timeouts;
    return FT_OK;
}

FT_STATUS FtdiDevice::purgeReceive() {
    if (const FT_STATUS status = usable(); status != FT_OK) {
        return status;
    }
    pending_.clear();
    if (ftdi_tciflush(context_.get()) < 0) {
        return failedRequest("receive purge of");
    }
    return FT_OK;
}

FT_STATUS FtdiDevice::purgeTransmit() {
    if (const FT_STATUS status = usable(); status != FT_OK) {
        return status;
    }
    if (ftdi_tcoflush(context_.get()) < 0) {
        return failedRequest("transmit purge of");
    }
    return FT_OK;
}

FT_STATUS FtdiDevice::write(std::span<const std::uint8_t> bytes, std::uint32_t& written) {
    written = 0;
    if (const FT_STATUS status = usable(); status != FT_OK) {
        return status;
    }
    const Deadline deadline{timeouts_.write};
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const auto chunk = bytes.subspan(sent, std::min(bytes.size() - sent, kLongestTransfer));
        int transferred = 0;
        // libusb only reads the buffer of an OUT transfer.
        const int result = libusb_bulk_transfer(context_->usb_dev, static_cast<unsigned char>(context_->in_ep),
                                                const_cast<std::uint8_t*>(chunk.data()), static_cast<int>(chunk.size()),
                                                &transferred, libusbTimeout(deadline.remaining()));
        sent += static_cast<std::size_t>(std::max(transferred, 0));
        written = static_cast<std::uint32_t>(sent);
        if (result == LIBUSB_ERROR_TIMEOUT) {
            break;
        }
        if (result < 0) {
            return failed("write to", result);
        }
    }
    return FT_OK;
}

FT_STATUS FtdiDevice::read(std::span<std::uint8_t> buffer, std::uint32_t& received) {
    received = 0;
    if (const FT_STATUS status = usable(); status != FT_OK) {
        return status;
    }
    std::size_t arrived = pending_.take(buffer);
    const Deadline deadline{timeouts_.read};
    const std::size_t packetSize = context_->max_packet_size;
    while (arrived < buffer.size()) {
        const std::size_t length = transferLengthFor(buffer.size() - arrived, packetSize, packets_.size());
        int transferred = 0;
        const int result =
            libusb_bulk_transfer(context_->usb_dev, static_cast<unsigned char>(context_->out_ep), packets_.data(),
                                 static_cast<int>(length), &transferred, libusbTimeout(deadline.remaining()));
        // A transfer that timed out or failed still hands over what came in.
        const std::span<const std::uint8_t> packets{packets_.data(),
                                                    static_cast<std::size_t>(std::max(transferred, 0))};
        arrived += unpackPackets(packets, packetSize, buffer.subspan(arrived), pending_);
        received = static_cast<std::uint32_t>(arrived);
        if (result == LIBUSB_ERROR_TIMEOUT) {
            break;
        }
        if (result < 0) {
            return failed("read from", result);
        }
        if (deadline.passed()) {
            break;
        }
    }
    return FT_OK;
}

FT_STATUS FtdiDevice::close() {
    if (!context_) {
        return FT_OK;
    }
    // Releasing the interface gives the device back to the kernel's serial
    // driver if the open took it from there.
    const int result = ftdi_usb_close(context_.get());
    context_.reset();
    if (result < 0) {
        diagnostic("usb: closing " + label_ + " failed: " + (gone_ ? "the device is gone" : "cannot release it"));
        return FT_IO_ERROR;
    }
    return gone_ ? FT_IO_ERROR : FT_OK;
}

}  // namespace ftd2xx
