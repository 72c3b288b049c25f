// The log of everything the native library does on the module: one text file,
// one line per call, each line appended with a single write.
#pragma once

#include <string>
#include <string_view>

#include "vantrel/log/log_text.h"

namespace vantrel {

enum class LogKind {
    error,  // time stamp, ":: ERROR  >>", origin, "::", text, CR LF
    plain,  // text, CR LF
};

// Appends one line. A line that cannot be written is dropped silently.
void logMessage(std::string_view origin, std::string_view text, LogKind kind);

// Appends text as one plain line, the same bytes as logMessage's: the line
// end goes onto text itself, so that the many register lines are built once
// and never copied.
void logPlainLine(LogText& text);

// Removes the log file; a missing file is not an error.
void deleteLogFile();

// The file both operations work on. The library sets it once when it loads.
// home: the folder up to which the log's folders must be the user's own for
// any line to be written (POSIX; empty: the log's folder alone). Whether they
// are is found once for a path, at the first line whose folder is there.
void setLogFilePath(std::string path, std::string home = {});
const std::string& logFilePath();

}  // namespace vantrel
