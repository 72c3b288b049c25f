// printf-style formatting of the text of one log line.
#pragma once

#include <string>

namespace vantrel {

[[gnu::format(printf, 1, 2)]] std::string formatLogText(const char* format, ...);

}  // namespace vantrel
