#include "zynsim/server/notice_throttle.h"

namespace zynsim {

void NoticeThrottle::say(const std::string& text, Clock::time_point now) {
    catchUp(now);
    if (!intervalEnd_) {
        intervalEnd_ = now + kInterval;
    }
    if (saidInFull_ < kInFullPerInterval) {
        ++saidInFull_;
        out_ << "zynsim: " << text << std::endl;
    } else {
        ++heldBack_;
    }
}

void NoticeThrottle::catchUp(Clock::time_point now) {
    if (!intervalEnd_ || now < *intervalEnd_) {
        return;
    }
    if (heldBack_ == 0) {
        intervalEnd_.reset();
        saidInFull_ = 0;
        return;
    }
    writeHeldBack();
    // A flood that goes on is summed up again after the next interval, with
    // no lines in full in between.
    saidInFull_ = kInFullPerInterval;
    intervalEnd_ = now + kInterval;
}

void NoticeThrottle::flush() {
    if (heldBack_ > 0) {
        writeHeldBack();
    }
}

void NoticeThrottle::writeHeldBack() {
    out_ << "zynsim: " << heldBack_ << " more connection" << (heldBack_ == 1 ? " was" : "s were")
         << " refused or closed before greeting within a second (a flood of connections is summed up once a "
            "second)"
         << std::endl;
    heldBack_ = 0;
}

std::optional<NoticeThrottle::Clock::time_point> NoticeThrottle::nextDue() const {
    return heldBack_ > 0 ? intervalEnd_ : std::nullopt;
}

}  // namespace zynsim
