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
constinit std::unique_ptr<std::string> storedLogFilePath;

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
    // A line that cannot be written is dropped: the log must never disturb
    // the work it records.
    static_cast<void>(appendToFile(logFilePath(), line.view()));
}

void logPlainLine(LogText& text) {
    text << kLineEnd;
    static_cast<void>(appendToFile(logFilePath(), text.view()));
}

void deleteLogFile() {
    removeFile(logFilePath());
}

void setLogFilePath(std::string path) {
    // Set again, the same string takes the new path, so that a reference
    // logFilePath gave stays valid.
    if (storedLogFilePath != nullptr) {
        *storedLogFilePath = std::move(path);
    } else {
        storedLogFilePath = std::make_unique<std::string>(std::move(path));
    }
}

const std::string& logFilePath() {
    return storedLogFilePath != nullptr ? *storedLogFilePath : noLogFilePath();
}

}  // namespace vantrel
