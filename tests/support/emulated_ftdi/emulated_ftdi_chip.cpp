#include "tests/support/emulated_ftdi/emulated_ftdi_chip.h"

#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>
#include <umockdev.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace emulated_ftdi {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint8_t inEndpoint = 0x81;
constexpr std::uint8_t outEndpoint = 0x02;
constexpr std::size_t statusBytes = 2;
// Modem status as an idle FT232H reports it: CTS and DSR set, transmitter empty.
constexpr std::uint8_t modemStatus[statusBytes] = {0x31, 0x60};
// The kernel ends transfers of a vanished device with this status.
constexpr int deviceGoneStatus = -ESHUTDOWN;
constexpr int discardedStatus = -ENOENT;
// libusb's poll on the emulated node never waits, so an empty reap is held
// back a little to keep its event loop from spinning.
constexpr std::chrono::microseconds emptyReapPause{500};
constexpr std::uint32_t capabilities =
    USBDEVFS_CAP_ZERO_PACKET | USBDEVFS_CAP_NO_PACKET_SIZE_LIM | USBDEVFS_CAP_REAP_AFTER_DISCONNECT;
constexpr const char* serialDriver = "ftdi_sio";

constexpr std::uint8_t standardIn = 0x80;
constexpr std::uint8_t getDescriptor = 0x06;
constexpr std::uint8_t getConfiguration = 0x08;
constexpr std::uint8_t vendorIn = 0xC0;
constexpr std::size_t setupBytes = 8;

std::uint16_t littleEndian16(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

UMockdevIoctlData* resolved(UMockdevIoctlData* data, std::size_t offset, std::size_t length) {
    GError* error = nullptr;
    UMockdevIoctlData* target = umockdev_ioctl_data_resolve(data, offset, length, &error);
    if (target == nullptr) {
        std::fprintf(stderr, "emulated FTDI chip: cannot reach client memory: %s\n",
                     error != nullptr ? error->message : "?");
        g_clear_error(&error);
    }
    return target;
}

// sysfs shows numbers as text lines.
std::string line(unsigned number) {
    return std::to_string(number) + "\n";
}

template <typename T>
T& as(UMockdevIoctlData* data) {
    return *reinterpret_cast<T*>(data->data);
}

void complete(UMockdevIoctlClient* client, long result, int error = 0) {
    umockdev_ioctl_client_complete(client, result, error);
}

}  // namespace

struct EmulatedFtdiChip::Urb {
    UMockdevIoctlData* urb;     // the client's usbdevfs_urb, held until reaped
    UMockdevIoctlData* buffer;  // its data buffer
    unsigned long clientAddress;
    std::uint8_t endpoint;
    std::size_t filled{0};
    int status{0};

    void release() {
        g_object_unref(buffer);
        g_object_unref(urb);
        buffer = nullptr;
        urb = nullptr;
    }
};

EmulatedFtdiChip::EmulatedFtdiChip(UsbTestbed& testbed, ChipIdentity identity)
    : testbed_{testbed},
      identity_{std::move(identity)},
      handler_{umockdev_ioctl_base_new()},
      lastPacketAt_{Clock::now()},
      serialDriverBound_{identity_.boundToSerialDriver} {
    char number[16];
    std::snprintf(number, sizeof number, "%03u/%03u", identity_.bus, identity_.address);
    devnode_ = std::string{"/dev/bus/usb/"} + number;
    const std::string name = std::to_string(identity_.bus) + "-" + std::to_string(identity_.port);
    char ids[2][8];
    std::snprintf(ids[0], sizeof ids[0], "%04x", identity_.vendor);
    std::snprintf(ids[1], sizeof ids[1], "%04x", identity_.product);
    const std::string product = std::string{ids[0]} + "/" + ids[1] + "/" + std::to_string(identity_.release);
    char* syspath = umockdev_testbed_add_device(
        testbed_.get(), "usb", name.c_str(), nullptr,
        // attributes
        "idVendor", ids[0], "idProduct", ids[1], "serial", identity_.serial.c_str(), "manufacturer",
        identity_.manufacturer.c_str(), "product", identity_.productName.c_str(), "busnum", line(identity_.bus).c_str(),
        "devnum", line(identity_.address).c_str(), "speed", line(identity_.speedMbps).c_str(), "bConfigurationValue",
        "1\n", nullptr,
        // properties
        "DEVTYPE", "usb_device", "DEVNAME", devnode_.c_str() + std::strlen("/dev/"), "PRODUCT", product.c_str(),
        "BUSNUM", std::string{number, 3}.c_str(), "DEVNUM", number + 4, nullptr);
    if (syspath == nullptr) {
        g_object_unref(handler_);
        throw std::runtime_error{"cannot add the emulated FTDI chip to the testbed"};
    }
    syspath_ = syspath;
    g_free(syspath);
    // The node itself is a plain file; the ioctls on it come to this chip.
    char* root = umockdev_testbed_get_root_dir(testbed_.get());
    const std::filesystem::path node = std::filesystem::path{root} / devnode_.substr(1);
    g_free(root);
    std::filesystem::create_directories(node.parent_path());
    const std::ofstream emptyNode{node};
    const std::string descriptors = sysfsDescriptors(identity_);
    umockdev_testbed_set_attribute_binary(testbed_.get(), syspath_.c_str(), "descriptors",
                                          reinterpret_cast<guint8*>(const_cast<char*>(descriptors.data())),
                                          static_cast<gint>(descriptors.size()));
    g_signal_connect(handler_, "handle-ioctl", G_CALLBACK(&EmulatedFtdiChip::onIoctl), this);
    GError* error = nullptr;
    if (!umockdev_testbed_attach_ioctl(testbed_.get(), devnode_.c_str(), handler_, &error)) {
        const std::string message = error != nullptr ? error->message : "?";
        g_clear_error(&error);
        g_object_unref(handler_);
        throw std::runtime_error{"cannot attach the emulated FTDI chip: " + message};
    }
}

EmulatedFtdiChip::~EmulatedFtdiChip() {
    unplug();
    // A device left open would still send its calls here.
    g_signal_handlers_disconnect_by_data(handler_, this);
    umockdev_testbed_detach_ioctl(testbed_.get(), devnode_.c_str(), nullptr);
    g_object_unref(handler_);
    for (Urb& urb : inFlight_) {
        urb.release();
    }
    for (Urb& urb : heldWrites_) {
        urb.release();
    }
    for (Urb& urb : completed_) {
        urb.release();
    }
}

void EmulatedFtdiChip::attachPeer(ChipPeer* peer) {
    const std::lock_guard guard{lock_};
    peer_ = peer;
}

void EmulatedFtdiChip::send(std::span<const std::uint8_t> bytes) {
    {
        const std::lock_guard guard{lock_};
        toHost_.insert(toHost_.end(), bytes.begin(), bytes.end());
    }
    changed_.notify_all();
}

std::vector<std::uint8_t> EmulatedFtdiChip::written() const {
    const std::lock_guard guard{lock_};
    return written_;
}

std::size_t EmulatedFtdiChip::bytesWaitingForHost() const {
    const std::lock_guard guard{lock_};
    return toHost_.size();
}

void EmulatedFtdiChip::setSilent(bool silent) {
    const std::lock_guard guard{lock_};
    silent_ = silent;
}

void EmulatedFtdiChip::holdLatencyTimer(bool hold) {
    const std::lock_guard guard{lock_};
    latencyHeld_ = hold;
}

void EmulatedFtdiChip::ignoreLatencyRequests(unsigned count) {
    const std::lock_guard guard{lock_};
    latencyRequestsToIgnore_ = count;
}

std::chrono::milliseconds EmulatedFtdiChip::latencyTimer() const {
    const std::lock_guard guard{lock_};
    return latencyTimer_;
}

void EmulatedFtdiChip::setHeldByAnotherProgram(bool held) {
    const std::lock_guard guard{lock_};
    heldElsewhere_ = held;
}

std::vector<ControlRequest> EmulatedFtdiChip::controlRequests() const {
    const std::lock_guard guard{lock_};
    return controlRequests_;
}

bool EmulatedFtdiChip::interfaceClaimed() const {
    const std::lock_guard guard{lock_};
    return claimed_;
}

bool EmulatedFtdiChip::boundToSerialDriver() const {
    const std::lock_guard guard{lock_};
    return serialDriverBound_;
}

void EmulatedFtdiChip::unplug() {
    {
        const std::lock_guard guard{lock_};
        if (!plugged_) {
            return;
        }
        plugged_ = false;
        claimed_ = false;
        serialDriverBound_ = false;
        for (std::list<Urb>* waiting : {&inFlight_, &heldWrites_}) {
            for (Urb& urb : *waiting) {
                urb.status = deviceGoneStatus;
            }
            completed_.splice(completed_.end(), *waiting);
        }
    }
    changed_.notify_all();
    umockdev_testbed_remove_device(testbed_.get(), syspath_.c_str());
}

int EmulatedFtdiChip::onIoctl(_UMockdevIoctlBase*, _UMockdevIoctlClient* client, void* self) {
    static_cast<EmulatedFtdiChip*>(self)->handleIoctl(client);
    return TRUE;
}

void EmulatedFtdiChip::handleIoctl(UMockdevIoctlClient* client) {
    const unsigned long request = umockdev_ioctl_client_get_request(client);
    if (request == USBDEVFS_REAPURBNDELAY) {
        handleReap(client);
        return;
    }
    {
        const std::lock_guard guard{lock_};
        if (!plugged_) {
            complete(client, -1, ENODEV);
            return;
        }
    }
    switch (request) {
        case USBDEVFS_GET_CAPABILITIES: {
            UMockdevIoctlData* caps = resolved(umockdev_ioctl_client_get_arg(client), 0, sizeof(std::uint32_t));
            if (caps == nullptr) {
                complete(client, -1, EFAULT);
                return;
            }
            as<std::uint32_t>(caps) = capabilities;
            complete(client, 0);
            g_object_unref(caps);
            return;
        }
        case USBDEVFS_CONTROL:
            handleControl(client);
            return;
        case USBDEVFS_SUBMITURB:
            handleSubmit(client);
            return;
        case USBDEVFS_DISCARDURB:
            handleDiscard(client);
            return;
        case USBDEVFS_CLAIMINTERFACE:
            handleInterface(client, true);
            return;
        case USBDEVFS_RELEASEINTERFACE:
            handleInterface(client, false);
            return;
        case USBDEVFS_GETDRIVER:
            handleGetDriver(client);
            return;
        case USBDEVFS_IOCTL:
            handleKernelDriverRequest(client);
            return;
        case USBDEVFS_SETCONFIGURATION:
        case USBDEVFS_SETINTERFACE:
        case USBDEVFS_CLEAR_HALT:
        case USBDEVFS_RESET:
            complete(client, 0);
            return;
        default:
            complete(client, -1, ENOTTY);
            return;
    }
}

void EmulatedFtdiChip::handleInterface(UMockdevIoctlClient* client, bool claim) {
    UMockdevIoctlData* number = resolved(umockdev_ioctl_client_get_arg(client), 0, sizeof(unsigned int));
    if (number == nullptr) {
        complete(client, -1, EFAULT);
        return;
    }
    const unsigned int interface = as<unsigned int>(number);
    g_object_unref(number);
    const std::lock_guard guard{lock_};
    // Only interface 0 is there, and only a claimed one can be released.
    if (interface != 0 || (!claim && !claimed_)) {
        complete(client, -1, EINVAL);
    } else if (claim && (serialDriverBound_ || heldElsewhere_)) {
        complete(client, -1, EBUSY);
    } else {
        claimed_ = claim;
        complete(client, 0);
    }
}

void EmulatedFtdiChip::handleGetDriver(UMockdevIoctlClient* client) {
    UMockdevIoctlData* query = resolved(umockdev_ioctl_client_get_arg(client), 0, sizeof(usbdevfs_getdriver));
    if (query == nullptr) {
        complete(client, -1, EFAULT);
        return;
    }
    auto& driver = as<usbdevfs_getdriver>(query);
    const std::lock_guard guard{lock_};
    if (driver.interface != 0) {
        complete(client, -1, EINVAL);
    } else if (claimed_ || heldElsewhere_) {
        std::snprintf(driver.driver, sizeof driver.driver, "usbfs");
        complete(client, 0);
    } else if (serialDriverBound_) {
        std::snprintf(driver.driver, sizeof driver.driver, "%s", serialDriver);
        complete(client, 0);
    } else {
        complete(client, -1, ENODATA);
    }
    g_object_unref(query);
}

void EmulatedFtdiChip::handleKernelDriverRequest(UMockdevIoctlClient* client) {
    UMockdevIoctlData* command = resolved(umockdev_ioctl_client_get_arg(client), 0, sizeof(usbdevfs_ioctl));
    if (command == nullptr) {
        complete(client, -1, EFAULT);
        return;
    }
    const usbdevfs_ioctl request = as<usbdevfs_ioctl>(command);
    g_object_unref(command);
    const std::lock_guard guard{lock_};
    if (request.ifno != 0) {
        complete(client, -1, EINVAL);
    } else if (static_cast<unsigned long>(request.ioctl_code) == USBDEVFS_DISCONNECT) {
        if (!serialDriverBound_) {
            complete(client, -1, ENODATA);
            return;
        }
        serialDriverBound_ = false;
        complete(client, 0);
    } else if (static_cast<unsigned long>(request.ioctl_code) == USBDEVFS_CONNECT) {
        // The kernel binds no driver to an interface that a program holds.
        serialDriverBound_ = !claimed_;
        complete(client, 0);
    } else {
        complete(client, -1, ENOTTY);
    }
}

void EmulatedFtdiChip::handleControl(UMockdevIoctlClient* client) {
    UMockdevIoctlData* transfer = resolved(umockdev_ioctl_client_get_arg(client), 0, sizeof(usbdevfs_ctrltransfer));
    if (transfer == nullptr) {
        complete(client, -1, EFAULT);
        return;
    }
    const usbdevfs_ctrltransfer setup = as<usbdevfs_ctrltransfer>(transfer);
    const ControlRequest request{setup.bRequestType, setup.bRequest, setup.wValue, setup.wIndex, setup.wLength};
    UMockdevIoctlData* data = nullptr;
    if (request.length > 0) {
        data = resolved(transfer, offsetof(usbdevfs_ctrltransfer, data), request.length);
        if (data == nullptr) {
            g_object_unref(transfer);
            complete(client, -1, EFAULT);
            return;
        }
    }
    const std::size_t count =
        controlTransfer(request, data != nullptr ? std::span{data->data, request.length} : std::span<std::uint8_t>{});
    complete(client, static_cast<long>(count));
    if (data != nullptr) {
        g_object_unref(data);
    }
    g_object_unref(transfer);
}

std::size_t EmulatedFtdiChip::controlTransfer(const ControlRequest& request, std::span<std::uint8_t> data) {
    std::size_t count = request.length;
    {
        const std::lock_guard guard{lock_};
        controlRequests_.push_back(request);
        if ((request.requestType & 0x80u) == 0) {
            applyVendorRequest(request);
        } else {
            const std::string answer = answerControl(request);
            count = std::min({answer.size(), data.size(), std::size_t{request.length}});
            std::memcpy(data.data(), answer.data(), count);
        }
    }
    changed_.notify_all();
    return count;
}

void EmulatedFtdiChip::applyVendorRequest(const ControlRequest& request) {
    if (request.requestType != vendor_request::requestTypeOut) {
        return;
    }
    if (request.request == vendor_request::reset &&
        (request.value == vendor_request::resetChip || request.value == vendor_request::purgeToHost)) {
        toHost_.clear();
    } else if (request.request == vendor_request::setLatencyTimer && latencyRequestsToIgnore_ > 0) {
        --latencyRequestsToIgnore_;
    } else if (request.request == vendor_request::setLatencyTimer && !latencyHeld_) {
        // The chip takes 1 to 255 ms; 0 would mean no hold at all.
        latencyTimer_ = std::chrono::milliseconds{std::max<unsigned>(request.value & 0xFFu, 1)};
    }
}

std::string EmulatedFtdiChip::answerControl(const ControlRequest& request) const {
    if (request.requestType == standardIn && request.request == getDescriptor) {
        const unsigned type = request.value >> 8;
        const unsigned index = request.value & 0xFFu;
        const std::string all = sysfsDescriptors(identity_);
        if (type == 1) {
            return all.substr(0, 18);
        }
        if (type == 2) {
            return all.substr(18);
        }
        if (type == 3) {
            return stringDescriptor(identity_, index);
        }
        return {};
    }
    if (request.requestType == standardIn && request.request == getConfiguration) {
        return std::string(1, '\1');
    }
    if (request.requestType == vendorIn && request.request == vendor_request::getLatencyTimer) {
        return std::string(1, static_cast<char>(latencyTimer_.count()));
    }
    if (request.requestType == vendorIn) {
        return std::string(request.length, '\0');
    }
    return {};
}

void EmulatedFtdiChip::handleSubmit(UMockdevIoctlClient* client) {
    UMockdevIoctlData* urbData = resolved(umockdev_ioctl_client_get_arg(client), 0, sizeof(usbdevfs_urb));
    if (urbData == nullptr) {
        complete(client, -1, EFAULT);
        return;
    }
    usbdevfs_urb& urb = as<usbdevfs_urb>(urbData);
    const bool control =
        urb.type == USBDEVFS_URB_TYPE_CONTROL && urb.endpoint == 0 && urb.buffer_length >= static_cast<int>(setupBytes);
    const bool bulk = urb.type == USBDEVFS_URB_TYPE_BULK && (urb.endpoint == inEndpoint || urb.endpoint == outEndpoint);
    if ((!control && !bulk) || urb.buffer_length < 0) {
        g_object_unref(urbData);
        complete(client, -1, EINVAL);
        return;
    }
    UMockdevIoctlData* buffer =
        resolved(urbData, offsetof(usbdevfs_urb, buffer), static_cast<std::size_t>(urb.buffer_length));
    if (buffer == nullptr) {
        g_object_unref(urbData);
        complete(client, -1, EFAULT);
        return;
    }
    Urb pending{urbData, buffer, urbData->client_addr, urb.endpoint};
    if (control) {
        // The setup packet leads the buffer; the data stage follows it.
        const std::uint8_t* setup = buffer->data;
        const ControlRequest request{setup[0], setup[1], littleEndian16(setup + 2), littleEndian16(setup + 4),
                                     littleEndian16(setup + 6)};
        pending.filled = controlTransfer(
            request, std::span{buffer->data + setupBytes, static_cast<std::size_t>(buffer->data_len) - setupBytes});
        {
            const std::lock_guard guard{lock_};
            completed_.push_back(pending);
        }
        changed_.notify_all();
        complete(client, 0);
        return;
    }
    {
        const std::lock_guard guard{lock_};
        if (urb.endpoint == outEndpoint && writesHeld_) {
            heldWrites_.push_back(pending);
        } else if (urb.endpoint == outEndpoint) {
            takeWrite(pending);
            completed_.push_back(pending);
        } else {
            inFlight_.push_back(pending);
        }
    }
    changed_.notify_all();
    complete(client, 0);
}

void EmulatedFtdiChip::takeWrite(Urb& urb) {
    const std::span<const std::uint8_t> bytes{urb.buffer->data, static_cast<std::size_t>(urb.buffer->data_len)};
    if (peer_ != nullptr) {
        std::vector<std::uint8_t> answer;
        peer_->receive(bytes, answer);
        toHost_.insert(toHost_.end(), answer.begin(), answer.end());
    } else {
        written_.insert(written_.end(), bytes.begin(), bytes.end());
    }
    urb.filled = bytes.size();
}

void EmulatedFtdiChip::holdWrites(bool hold) {
    {
        const std::lock_guard guard{lock_};
        writesHeld_ = hold;
        if (!hold) {
            for (Urb& urb : heldWrites_) {
                takeWrite(urb);
            }
            completed_.splice(completed_.end(), heldWrites_);
        }
    }
    changed_.notify_all();
}

void EmulatedFtdiChip::handleDiscard(UMockdevIoctlClient* client) {
    const unsigned long address = as<unsigned long>(umockdev_ioctl_client_get_arg(client));
    const std::lock_guard guard{lock_};
    progress(Clock::now());
    for (std::list<Urb>* waiting : {&inFlight_, &heldWrites_}) {
        const auto found = std::find_if(waiting->begin(), waiting->end(),
                                        [&](const Urb& urb) { return urb.clientAddress == address; });
        if (found != waiting->end()) {
            // What arrived before the cancel stays in the buffer, as on a
            // real bus; a held write took nothing.
            found->status = discardedStatus;
            completed_.splice(completed_.end(), *waiting, found);
            complete(client, 0);
            return;
        }
    }
    // Already complete (or never submitted): the kernel refuses too.
    complete(client, -1, EINVAL);
}

void EmulatedFtdiChip::handleReap(UMockdevIoctlClient* client) {
    std::unique_lock guard{lock_};
    progress(Clock::now());
    if (completed_.empty() && plugged_) {
        const auto wakeAt = std::min(Clock::now() + emptyReapPause, nextPacketDue());
        changed_.wait_until(guard, wakeAt);
        progress(Clock::now());
    }
    if (completed_.empty()) {
        complete(client, -1, plugged_ ? EAGAIN : ENODEV);
        return;
    }
    Urb done = completed_.front();
    completed_.pop_front();
    guard.unlock();

    usbdevfs_urb& urb = as<usbdevfs_urb>(done.urb);
    urb.status = done.status;
    urb.actual_length = static_cast<int>(done.filled);
    UMockdevIoctlData* pointer = resolved(umockdev_ioctl_client_get_arg(client), 0, sizeof(void*));
    if (pointer == nullptr) {
        done.release();
        complete(client, -1, EFAULT);
        return;
    }
    umockdev_ioctl_data_set_ptr(pointer, 0, done.urb);
    complete(client, 0);
    g_object_unref(pointer);
    done.release();
}

Clock::time_point EmulatedFtdiChip::nextPacketDue() const {
    if (inFlight_.empty()) {
        return Clock::time_point::max();
    }
    return lastPacketAt_ + latencyTimer_;
}

void EmulatedFtdiChip::putPacket(Urb& urb, std::size_t payload, Clock::time_point now) {
    std::uint8_t* out = urb.buffer->data + urb.filled;
    std::memcpy(out, modemStatus, statusBytes);
    std::copy_n(toHost_.begin(), payload, out + statusBytes);
    toHost_.erase(toHost_.begin(), toHost_.begin() + static_cast<std::ptrdiff_t>(payload));
    urb.filled += statusBytes + payload;
    lastPacketAt_ = now;
}

void EmulatedFtdiChip::progress(Clock::time_point now) {
    const std::size_t packetSize = identity_.packetSize;
    const std::size_t fullPayload = packetSize - statusBytes;
    while (!inFlight_.empty()) {
        Urb& urb = inFlight_.front();
        const auto capacity = static_cast<std::size_t>(urb.buffer->data_len);
        while (toHost_.size() >= fullPayload && capacity - urb.filled >= packetSize) {
            putPacket(urb, fullPayload, now);
        }
        const std::size_t room = capacity - urb.filled;
        bool ends = room == 0;
        if (!ends && room >= statusBytes && now >= lastPacketAt_ + latencyTimer_ && (!toHost_.empty() || !silent_)) {
            // A short packet ends the transfer.
            putPacket(urb, std::min({toHost_.size(), room - statusBytes, fullPayload - 1}), now);
            ends = true;
        }
        if (!ends) {
            return;
        }
        completed_.splice(completed_.end(), inFlight_, inFlight_.begin());
    }
}

}  // namespace emulated_ftdi
