// Builds the bytes of one log line. Pure: the caller supplies the local time,
// so the layout can be checked with a fixed clock.
#pragma once

#include <ctime>
#include <string_view>

#include "vantrel/log/log_text.h"
#include "vantrel/log/log_writer.h"

namespace vantrel {

// Ends every line, plain or error.
inline constexpr std::string_view kLineEnd = "\r\n";

// "%d-%m-%Y, %H:%M:%S " of localTime; empty when localTime is null or the
// stamp cannot be formatted.
LogText formatTimeStamp(const std::tm* localTime);

// error: time stamp, ":: ERROR  >>", origin, "::", text, CR LF
// plain: text, CR LF (the origin is not shown)
LogText buildLogLine(std::string_view origin, std::string_view text, LogKind kind, const std::tm* localTime);

}  // namespace vantrel
