#include "ftd2xx/handle_table.h"

#include <utility>

namespace ftd2xx {

FT_HANDLE HandleTable::add(std::unique_ptr<Device> device) {
    std::shared_ptr<Device> shared{std::move(device)};
    FT_HANDLE handle = shared.get();
    const std::scoped_lock lock{mutex_};
    devices_.insert_or_assign(handle, std::move(shared));
    return handle;
}

std::shared_ptr<Device> HandleTable::find(FT_HANDLE handle) const {
    const std::scoped_lock lock{mutex_};
    const auto entry = devices_.find(handle);
    return entry == devices_.end() ? nullptr : entry->second;
}

std::shared_ptr<Device> HandleTable::remove(FT_HANDLE handle) {
    const std::scoped_lock lock{mutex_};
    const auto entry = devices_.find(handle);
    if (entry == devices_.end()) {
        return nullptr;
    }
    auto device = std::move(entry->second);
    devices_.erase(entry);
    return device;
}

HandleTable& openDevices() {
    static HandleTable table;
    return table;
}

}  // namespace ftd2xx
