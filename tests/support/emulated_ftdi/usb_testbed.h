// A faked /sys and /dev for this process (umockdev), in which emulated USB
// devices appear to libudev and libusb as if they were plugged in.
#pragma once

#include <string>

struct _UMockdevTestbed;  // NOLINT(bugprone-reserved-identifier): umockdev's own name

namespace emulated_ftdi {

// Restarts the program under umockdev's preload library unless it already
// runs under it; returns only when it does. Call first thing in main.
void runUnderUsbEmulation(char** argv);

class UsbTestbed {
public:
    UsbTestbed();
    UsbTestbed(const UsbTestbed&) = delete;
    UsbTestbed& operator=(const UsbTestbed&) = delete;
    ~UsbTestbed();

    _UMockdevTestbed* get() const { return testbed_; }

private:
    _UMockdevTestbed* testbed_;
};

}  // namespace emulated_ftdi
