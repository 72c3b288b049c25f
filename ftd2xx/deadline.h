// A point on the monotonic clock after which a read or write stops waiting.
#pragma once

#include <chrono>

namespace ftd2xx {

class Deadline {
public:
    using Clock = std::chrono::steady_clock;

    explicit Deadline(std::chrono::milliseconds timeout) : end_{Clock::now() + timeout} {}

    bool passed() const { return Clock::now() >= end_; }

    // Whole milliseconds left, rounded up so that a wait never ends early.
    std::chrono::milliseconds remaining() const {
        const auto left = end_ - Clock::now();
        if (left <= Clock::duration::zero()) {
            return std::chrono::milliseconds::zero();
        }
        return std::chrono::ceil<std::chrono::milliseconds>(left);
    }

private:
    Clock::time_point end_;
};

}  // namespace ftd2xx
