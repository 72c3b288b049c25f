// Lines on standard error about connections that were refused or closed
// before they greeted: a few a second in full, and the rest of a flood
// summed up once a second, so that a peer opening connections without end
// cannot fill the log.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

namespace zynsim {

class NoticeThrottle {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::chrono::milliseconds kInterval{1000};
    static constexpr std::size_t kInFullPerInterval = 3;

    explicit NoticeThrottle(std::ostream& out) : out_(out) {}

    // Writes "zynsim: " and text as a line, or counts it when this interval
    // has had its lines in full.
    void say(const std::string& text, Clock::time_point now);
    // Once the interval is over, writes how many lines it held back.
    void catchUp(Clock::time_point now);
    // Writes how many lines were held back, whether or not the interval is
    // over: for the end of serving.
    void flush();
    // When catchUp next has something to write; nothing when it has not.
    std::optional<Clock::time_point> nextDue() const;

private:
    void writeHeldBack();

    std::ostream& out_;
    std::optional<Clock::time_point> intervalEnd_;
    std::size_t saidInFull_ = 0;
    std::size_t heldBack_ = 0;
};

}  // namespace zynsim
