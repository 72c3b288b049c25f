// Text from a log made safe for a terminal: a log is written by whoever can
// write the file, and a control character in it must not reach the terminal.
#pragma once

#include <string>
#include <string_view>

namespace zynctl {

// Every control character but the line end shown as \xNN (C0, DEL, and the
// C1 characters U+0080..U+009F), and every byte that is no part of valid
// UTF-8 as well; all other text unchanged.
std::string escapeControls(std::string_view text);

}  // namespace zynctl
