#include "vantrel/log/log_line.h"

#include <array>

#include "vantrel/log/log_texts.h"

namespace vantrel {
namespace {

constexpr const char* kTimeStampFormat = "%d-%m-%Y, %H:%M:%S ";
constexpr std::string_view kOriginSeparator = "::";

// "31-12-2009, 23:59:59 " is 21 bytes; a five-digit year still fits.
constexpr std::size_t kTimeStampCapacity = 32;

}  // namespace

LogText formatTimeStamp(const std::tm* localTime) {
    LogText stamp;
    if (localTime == nullptr) {
        return stamp;
    }
    std::array<char, kTimeStampCapacity> buffer{};
    const std::size_t length = std::strftime(buffer.data(), buffer.size(), kTimeStampFormat, localTime);
    stamp << std::string_view(buffer.data(), length);
    return stamp;
}

LogText buildLogLine(std::string_view origin, std::string_view text, LogKind kind, const std::tm* localTime) {
    LogText line;
    if (kind == LogKind::error) {
        line << formatTimeStamp(localTime).view() << kErrorMarker << origin << kOriginSeparator;
    }
    line << text << kLineEnd;
    return line;
}

}  // namespace vantrel
