// Text of any origin made safe for an HTML page: markup characters escaped,
// control characters shown as their visible pictures, invisible format
// characters (bidirectional controls, zero-width spaces) as their codes,
// bytes that are no UTF-8 shown as the replacement character. Nothing from a log can then
// become markup, and nothing in it is hidden from the reader.
#pragma once

#include <string>
#include <string_view>

namespace zynctl {

// For element content and for attribute values in double or single quotes.
// Line ends and tabs stay as they are (a <pre> block shows them).
std::string htmlText(std::string_view text);

}  // namespace zynctl
