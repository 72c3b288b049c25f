// An FTDI USB bridge chip plugged into the faked USB of a UsbTestbed. It
// answers the usbdevfs calls that libusb and libftdi1 make: capabilities,
// claiming and releasing its interface, the kernel driver's binding, control
// transfers (FTDI's vendor requests are recorded and acted on) and bulk URBs.
//
// Like the real chip it starts every IN packet with two modem-status bytes,
// sends a full packet as soon as it holds one, and otherwise holds what it
// has until its latency timer runs out; then it sends a short packet, with
// only the status bytes when it has nothing (unless made silent).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "tests/support/emulated_ftdi/chip_identity.h"
#include "tests/support/emulated_ftdi/chip_peer.h"
#include "tests/support/emulated_ftdi/usb_testbed.h"

// NOLINTBEGIN(bugprone-reserved-identifier): umockdev's own names for its types
struct _UMockdevIoctlBase;
struct _UMockdevIoctlClient;
struct _UMockdevIoctlData;
// NOLINTEND(bugprone-reserved-identifier)

namespace emulated_ftdi {

// One control transfer as the chip received it.
struct ControlRequest {
    std::uint8_t requestType;
    std::uint8_t request;
    std::uint16_t value;
    std::uint16_t index;
    std::uint16_t length;

    friend bool operator==(const ControlRequest&, const ControlRequest&) = default;
};

// FTDI's vendor requests (host to device, request type 0x40).
namespace vendor_request {
inline constexpr std::uint8_t requestTypeOut = 0x40;
inline constexpr std::uint8_t reset = 0x00;
inline constexpr std::uint8_t setBaudRate = 0x03;
inline constexpr std::uint8_t setLatencyTimer = 0x09;
inline constexpr std::uint8_t getLatencyTimer = 0x0A;
inline constexpr std::uint8_t setBitMode = 0x0B;
// Values of the reset request, as the chip reads them.
inline constexpr std::uint16_t resetChip = 0;
inline constexpr std::uint16_t purgeFromHost = 1;  // what the host sent, not yet out
inline constexpr std::uint16_t purgeToHost = 2;    // what waits to go to the host
}  // namespace vendor_request

class EmulatedFtdiChip {
public:
    static constexpr std::chrono::milliseconds defaultLatencyTimer{16};

    // Plugs the chip in. Without a peer, what the host writes is kept for
    // written() and the test sends with send().
    EmulatedFtdiChip(UsbTestbed& testbed, ChipIdentity identity = ft232h());
    EmulatedFtdiChip(const EmulatedFtdiChip&) = delete;
    EmulatedFtdiChip& operator=(const EmulatedFtdiChip&) = delete;
    ~EmulatedFtdiChip();

    const ChipIdentity& identity() const { return identity_; }

    // The peer answers everything written from now on; null: none.
    void attachPeer(ChipPeer* peer);
    // Bytes from the far side, queued for the host.
    void send(std::span<const std::uint8_t> bytes);
    // Everything the host wrote while no peer was attached, in order.
    std::vector<std::uint8_t> written() const;
    std::size_t bytesWaitingForHost() const;

    // While held, the chip takes no data from the host (its FIFO is full);
    // letting go takes what waited.
    void holdWrites(bool hold);
    // A silent chip sends no status-only packets when it has nothing.
    void setSilent(bool silent);
    // While held, the latency timer keeps its power-on value whatever the
    // host asks for: a host that never sets it.
    void holdLatencyTimer(bool hold);
    // The next count latency-timer requests leave the timer alone: the open
    // of a library that, as FTDI's own does, never sets it, in front of the
    // requests its callers make.
    void ignoreLatencyRequests(unsigned count);
    std::chrono::milliseconds latencyTimer() const;

    // While set, another program holds the interface: claiming it is refused
    // as busy.
    void setHeldByAnotherProgram(bool held);

    std::vector<ControlRequest> controlRequests() const;
    bool interfaceClaimed() const;
    bool boundToSerialDriver() const;

    // Pulls the cable: the device leaves sysfs and /dev, transfers in flight
    // end as the kernel ends them, and every later call finds no device.
    void unplug();

private:
    struct Urb;

    static int onIoctl(_UMockdevIoctlBase* handler, _UMockdevIoctlClient* client, void* self);
    void handleIoctl(_UMockdevIoctlClient* client);
    void handleControl(_UMockdevIoctlClient* client);
    void handleSubmit(_UMockdevIoctlClient* client);
    void handleReap(_UMockdevIoctlClient* client);
    void handleDiscard(_UMockdevIoctlClient* client);
    // Hands a write to the peer, or keeps it; under lock_.
    void takeWrite(Urb& urb);
    void handleKernelDriverRequest(_UMockdevIoctlClient* client);
    void handleGetDriver(_UMockdevIoctlClient* client);
    void handleInterface(_UMockdevIoctlClient* client, bool claim);
    // Acts on a control request and fills the data stage of an IN request;
    // returns the length of the data stage.
    std::size_t controlTransfer(const ControlRequest& request, std::span<std::uint8_t> data);
    void applyVendorRequest(const ControlRequest& request);
    std::string answerControl(const ControlRequest& request) const;

    // Moves IN data into the waiting URBs as the chip would have sent it by
    // now; under lock_.
    void progress(std::chrono::steady_clock::time_point now);
    std::chrono::steady_clock::time_point nextPacketDue() const;
    void putPacket(Urb& urb, std::size_t payload, std::chrono::steady_clock::time_point now);

    UsbTestbed& testbed_;
    const ChipIdentity identity_;
    std::string syspath_;
    std::string devnode_;
    _UMockdevIoctlBase* handler_;

    mutable std::mutex lock_;
    std::condition_variable changed_;
    ChipPeer* peer_{nullptr};
    std::vector<std::uint8_t> written_;
    std::deque<std::uint8_t> toHost_;
    std::list<Urb> inFlight_;    // IN URBs waiting for data, in submission order
    std::list<Urb> heldWrites_;  // OUT URBs while writes are held
    std::list<Urb> completed_;   // URBs ready to be reaped, in completion order
    std::vector<ControlRequest> controlRequests_;
    std::chrono::milliseconds latencyTimer_{defaultLatencyTimer};
    std::chrono::steady_clock::time_point lastPacketAt_;
    bool silent_{false};
    bool writesHeld_{false};
    bool latencyHeld_{false};
    unsigned latencyRequestsToIgnore_{0};
    bool claimed_{false};
    bool heldElsewhere_{false};
    bool serialDriverBound_;
    bool plugged_{true};
};

}  // namespace emulated_ftdi
