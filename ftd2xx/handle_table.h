// The devices opened through FT_Open, keyed by the handle given out for each.
// A handle is looked up before it is used, so a stale or foreign handle is
// refused instead of being dereferenced.
//
// Each device is held for the whole of one call: calls on the same handle
// from several threads run one after the other, and FT_Close waits for a
// call still running on the device before it closes it, so no read ever
// works on a socket that another thread has closed (or that the system has
// already handed out again).
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "d2xx/d2xx.h"
#include "ftd2xx/device.h"

namespace ftd2xx {

class HandleTable {
    struct Entry;

public:
    // One device held for one call; empty for a handle that is not open.
    class HeldDevice {
    public:
        HeldDevice() = default;
        explicit HeldDevice(std::shared_ptr<Entry> entry);

        explicit operator bool() const noexcept { return entry_ != nullptr; }
        Device& operator*() const noexcept;
        Device* operator->() const noexcept { return &**this; }

    private:
        std::shared_ptr<Entry> entry_;
        std::unique_lock<std::mutex> calls_;  // released before entry_
    };

    // Takes ownership; the handle is the device's address.
    FT_HANDLE add(std::unique_ptr<Device> device);
    // The device behind handle, once no other call holds it.
    HeldDevice find(FT_HANDLE handle) const;
    // Removes the handle at once (later finds refuse it) and hands the device
    // out once the call that holds it, if any, has returned.
    HeldDevice remove(FT_HANDLE handle);

private:
    struct Entry {
        explicit Entry(std::unique_ptr<Device> opened) : device(std::move(opened)) {}
        std::mutex calls;
        std::unique_ptr<Device> device;
    };

    mutable std::mutex mutex_;
    std::map<FT_HANDLE, std::shared_ptr<Entry>> devices_;
};

// The one table behind the exported calls.
HandleTable& openDevices();

}  // namespace ftd2xx
