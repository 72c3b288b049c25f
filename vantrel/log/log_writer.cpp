#include "vantrel/log/log_writer.h"

#include <memory>
#include <utility>

#include "vantrel/log/local_clock.h"
#include "vantrel/log/log_file.h"
#include "vantrel/log/log_line.h"

namespace vantrel {
namespace {

// Constant-initialised (a null pointer until the path is set), so that the
// library's own static initialisation may set the path before or after this
// file's statics are built, and reading it costs no check whether a
// function-local static has been built yet.
constinit std::unique_ptr<LogPlace> storedLogPlace;

// A line that cannot be written is dropped: the log must never disturb the
// work it records.
void appendLine(std::string_view line) {
    if (storedLogPlace != nullptr) {
        static_cast<void>(appendToFile(*storedLogPlace, line));
    }
}

const std::string& noLogFilePath() {
    static const std::string empty;
    return empty;
}

}  // namespace

void logMessage(std::string_view origin, std::string_view text, LogKind kind) {
    // Only error lines show the time; plain lines, the many, skip the clock.
    std::tm localTime{};
    const bool haveTime = kind == LogKind::error && currentLocalTime(localTime);
    const LogText line = buildLogLine(origin, text, kind, haveTime ? &localTime : nullptr);
    appendLine(line.view());
}

void logPlainLine(LogText& text) {
    text << kLineEnd;
    appendLine(text.view());
}

void deleteLogFile() {
    removeFile(logFilePath());
}

void setLogFilePath(std::string path, std::string home) {
    // Set again, the same place takes the new path, so that a reference
    // logFilePath gave stays valid; what was known of the old place goes.
    if (storedLogPlace == nullptr) {
        storedLogPlace = std::make_unique<LogPlace>();
    }
    storedLogPlace->path = std::move(path);
    storedLogPlace->home = std::move(home);
    storedLogPlace->verdict = PlaceVerdict::undecided;
}

const std::string& logFilePath() {
    return storedLogPlace != nullptr ? storedLogPlace->path : noLogFilePath();
}

}  // namespace vantrel
