// A clock for the pause of the quanta query that only its own sleep
// advances: the pause passes at once, and the test sees how long it was.
#pragma once

#include <chrono>
#include <utility>

#include "vantrel/native/clocking_wait.h"

namespace native_test {

class SimulatedSettleClock {
public:
    explicit SimulatedSettleClock(std::chrono::milliseconds start = std::chrono::milliseconds{0})
        : now_(start),
          replaced_(vantrel::useSettleClock({[this] { return std::chrono::duration_cast<std::chrono::seconds>(now_); },
                                             [this](std::chrono::milliseconds step) {
                                                 now_ += step;
                                                 slept_ += step;
                                             }})) {}
    ~SimulatedSettleClock() { vantrel::useSettleClock(std::move(replaced_)); }
    SimulatedSettleClock(const SimulatedSettleClock&) = delete;
    SimulatedSettleClock& operator=(const SimulatedSettleClock&) = delete;

    std::chrono::milliseconds slept() const { return slept_; }

private:
    std::chrono::milliseconds now_;
    std::chrono::milliseconds slept_{0};
    vantrel::SettleClock replaced_;
};

}  // namespace native_test
