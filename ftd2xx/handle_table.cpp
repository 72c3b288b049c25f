#include "ftd2xx/handle_table.h"

#include <utility>

namespace ftd2xx {

// The table's lock is never held while waiting for a device: a slow read on
// one handle holds up neither the others nor FT_Open.
HandleTable::HeldDevice::HeldDevice(std::shared_ptr<Entry> entry) : entry_(std::move(entry)), calls_(entry_->calls) {}

Device& HandleTable::HeldDevice::operator*() const noexcept {
    return *entry_->device;
}

FT_HANDLE HandleTable::add(std::unique_ptr<Device> device) {
    FT_HANDLE handle = device.get();
    auto entry = std::make_shared<Entry>(std::move(device));
    const std::scoped_lock lock{mutex_};
    devices_.insert_or_assign(handle, std::move(entry));
    return handle;
}

HandleTable::HeldDevice HandleTable::find(FT_HANDLE handle) const {
    std::shared_ptr<Entry> entry;
    {
        const std::scoped_lock lock{mutex_};
        const auto found = devices_.find(handle);
        if (found == devices_.end()) {
            return {};
        }
        entry = found->second;
    }
    // A call that finds the entry just before a close removes it runs after
    // the close, on the closed device, which refuses it.
    return HeldDevice{std::move(entry)};
}

HandleTable::HeldDevice HandleTable::remove(FT_HANDLE handle) {
    std::shared_ptr<Entry> entry;
    {
        const std::scoped_lock lock{mutex_};
        const auto found = devices_.find(handle);
        if (found == devices_.end()) {
            return {};
        }
        entry = std::move(found->second);
        devices_.erase(found);
    }
    return HeldDevice{std::move(entry)};
}

HandleTable& openDevices() {
    static HandleTable table;
    return table;
}

}  // namespace ftd2xx
