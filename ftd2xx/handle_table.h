// The devices opened through FT_Open, keyed by the handle given out for each.
// A handle is looked up before it is used, so a stale or foreign handle is
// refused instead of being dereferenced.
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "d2xx/d2xx.h"
#include "ftd2xx/device.h"

namespace ftd2xx {

class HandleTable {
public:
    // Takes ownership; the handle is the device's address.
    FT_HANDLE add(std::unique_ptr<Device> device);
    // Null for a handle that is not open. The device stays alive while the
    // caller holds it, even if another thread closes the handle meanwhile.
    std::shared_ptr<Device> find(FT_HANDLE handle) const;
    // Removes the handle; null if it was not open.
    std::shared_ptr<Device> remove(FT_HANDLE handle);

private:
    mutable std::mutex mutex_;
    std::map<FT_HANDLE, std::shared_ptr<Device>> devices_;
};

// The one table behind the exported calls.
HandleTable& openDevices();

}  // namespace ftd2xx
