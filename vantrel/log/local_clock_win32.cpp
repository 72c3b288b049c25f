#include "vantrel/log/local_clock.h"

#include <windows.h>

namespace vantrel {
namespace {

constexpr int kTmYearBase = 1900;

}  // namespace

// The Windows clock in the local time zone, as the C library's broken-down
// time; the fields the time stamp shows are all filled.
bool currentLocalTime(std::tm& localTime) {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    localTime = std::tm{};
    localTime.tm_year = now.wYear - kTmYearBase;
    localTime.tm_mon = now.wMonth - 1;
    localTime.tm_mday = now.wDay;
    localTime.tm_wday = now.wDayOfWeek;
    localTime.tm_hour = now.wHour;
    localTime.tm_min = now.wMinute;
    localTime.tm_sec = now.wSecond;
    localTime.tm_isdst = -1;
    return true;
}

}  // namespace vantrel
