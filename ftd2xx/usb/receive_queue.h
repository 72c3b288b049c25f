// Bytes that came in from the chip beyond what a read asked for, kept in
// order for the next read until a receive purge empties them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ftd2xx {

class ReceiveQueue {
public:
    bool empty() const { return head_ == bytes_.size(); }
    std::size_t size() const { return bytes_.size() - head_; }

    void append(std::span<const std::uint8_t> bytes) {
        if (empty()) {
            clear();
        }
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    }

    // Moves the oldest bytes into out; returns how many.
    std::size_t take(std::span<std::uint8_t> out) {
        const std::size_t count = std::min(out.size(), size());
        const auto first = bytes_.begin() + static_cast<std::ptrdiff_t>(head_);
        std::copy_n(first, count, out.begin());
        head_ += count;
        return count;
    }

    void clear() {
        bytes_.clear();
        head_ = 0;
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t head_{0};
};

}  // namespace ftd2xx
