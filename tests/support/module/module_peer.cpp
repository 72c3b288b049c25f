#include "tests/support/module/module_peer.h"

#include <algorithm>
#include <vector>

void ModulePeer::receive(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> reply;
    model_.receive(bytes, reply);
    pending_.insert(pending_.end(), reply.begin(), reply.end());
}

std::size_t ModulePeer::deliver(std::span<std::uint8_t> out) {
    const std::size_t count = std::min(out.size(), pending_.size());
    const auto end = pending_.begin() + static_cast<std::ptrdiff_t>(count);
    std::copy(pending_.begin(), end, out.begin());
    pending_.erase(pending_.begin(), end);
    return count;
}
