#include "tools/zynctl/log_replay.h"

#include <charconv>

#include "tools/zynctl/register_catalog.h"
#include "vantrel/log/log_texts.h"

namespace zynctl {
namespace {

using vantrel::kConnectText;
using vantrel::kDisconnectText;
using vantrel::kEnteringText;
using vantrel::kErrorMarker;
using vantrel::kReadAddress;
using vantrel::kReadCount;
using vantrel::kReadValue;
using vantrel::kSummaryAddress;
using vantrel::kWriteBitsAddress;
using vantrel::kWriteBitsCount;
using vantrel::kWriteBitsValue;

constexpr std::size_t kUnrecognisedKept = 5;

// A cursor over one line that takes literal pieces and decimal numbers.
class LineCursor {
public:
    explicit LineCursor(std::string_view line) : rest_(line) {}

    bool literal(std::string_view piece) {
        if (rest_.substr(0, piece.size()) != piece) {
            return false;
        }
        rest_.remove_prefix(piece.size());
        return true;
    }
    template <class Number>
    bool number(Number& value) {
        const auto [end, error] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), value);
        if (error != std::errc{} || end == rest_.data()) {
            return false;
        }
        rest_.remove_prefix(static_cast<std::size_t>(end - rest_.data()));
        return true;
    }
    bool atEnd() const { return rest_.empty(); }

private:
    std::string_view rest_;
};

std::optional<std::uint32_t> linkStatus(std::string_view line, std::string_view prefix) {
    LineCursor cursor(line);
    std::uint32_t status = 0;
    if (cursor.literal(prefix) && cursor.number(status) && cursor.atEnd()) {
        return status;
    }
    return std::nullopt;
}

std::optional<LoggedWrite> writeLine(std::string_view line, std::size_t lineNumber) {
    LineCursor cursor(line);
    std::int32_t address = 0;
    std::int32_t width = 0;
    std::uint32_t value = 0;
    if (cursor.literal(kWriteBitsAddress) && cursor.number(address) && cursor.literal(kWriteBitsCount) &&
        cursor.number(width) && cursor.literal(kWriteBitsValue) && cursor.number(value) &&
        cursor.atEnd()) {
        return LoggedWrite{static_cast<std::uint32_t>(address), static_cast<std::uint32_t>(width),
                           value, lineNumber};
    }
    return std::nullopt;
}

std::optional<LoggedRead> readLine(std::string_view line) {
    LineCursor cursor(line);
    std::int32_t address = 0;
    std::int32_t width = 0;
    std::uint32_t value = 0;
    if (cursor.literal(kReadAddress) && cursor.number(address) && cursor.literal(kReadCount) &&
        cursor.number(width) && cursor.literal(kReadValue) && cursor.number(value) && cursor.atEnd()) {
        return LoggedRead{static_cast<std::uint32_t>(address), static_cast<std::uint32_t>(width), value};
    }
    return std::nullopt;
}

// The summary line of a two-part write names the register; the two writes
// that follow it carry the data, so the line itself adds nothing to replay.
bool wideSummaryLine(std::string_view line) {
    const std::size_t at = line.find(kSummaryAddress);
    return at != std::string_view::npos && at > 0 && line.find(" NB: ", at) != std::string_view::npos &&
           line.find("LSB: ", at) != std::string_view::npos &&
           line.find("MSB: ", at) != std::string_view::npos;
}

struct ErrorLine {
    std::string stamp;  // "dd-mm-yyyy, hh:mm:ss", or empty when the library had no local time
    std::string text;   // "origin::text"
};

std::optional<ErrorLine> errorLine(std::string_view line) {
    const std::size_t at = line.find(kErrorMarker);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view stamp = line.substr(0, at);
    if (!stamp.empty() && stamp.back() == ' ') {
        stamp.remove_suffix(1);  // the blank the stamp ends in
    }
    return ErrorLine{std::string(stamp), std::string(line.substr(at + kErrorMarker.size()))};
}

class CallSplitter {
public:
    explicit CallSplitter(ParsedLog& log) : log_(log) {}

    void entering(std::size_t line) { begin(line).entered = true; }

    void connect(std::size_t line, std::uint32_t status) {
        LoggedCall* call = current();
        // The connect line of a trigger method follows its entry line; the
        // restart of the CAN machine closes the link before it opens it.
        const bool restartsAfterClose = call != nullptr && !call->entered && call->disconnectStatus;
        if (call == nullptr || call->connectStatus || !call->writes.empty() || !call->reads.empty() ||
            (call->disconnectStatus && !restartsAfterClose)) {
            call = &begin(line);
        }
        call->connectStatus = status;
        call->linkStatuses.push_back({true, status, line});
        open_ = true;
    }

    // A close ends the call that opened the link; one without an open link
    // before it (the restart's first step) begins a call.
    void disconnect(std::size_t line, std::uint32_t status) {
        LoggedCall* call = current();
        if (call == nullptr || (!open_ && call->disconnectStatus)) {
            call = &begin(line);
            call->beganWithClose = true;
        }
        call->disconnectStatus = status;
        call->linkStatuses.push_back({false, status, line});
        open_ = false;
    }

    LoggedCall& inCall(std::size_t line) {
        LoggedCall* call = current();
        return call != nullptr ? *call : begin(line);
    }

private:
    LoggedCall* current() { return log_.calls.empty() ? nullptr : &log_.calls.back(); }
    LoggedCall& begin(std::size_t line) {
        open_ = false;
        LoggedCall& call = log_.calls.emplace_back();
        call.number = log_.calls.size();
        call.firstLine = line;
        return call;
    }

    ParsedLog& log_;
    bool open_ = false;  // the current call opened the link and has not closed it
};

}  // namespace

RegisterImage LoggedCall::image() const {
    RegisterImage image;
    for (const LoggedWrite& write : writes) {
        image.set(write.address, write.width, write.value);
    }
    return image;
}

ParsedLog parseLog(std::string_view text) {
    ParsedLog log;
    CallSplitter calls(log);
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line;
        if (end == std::string_view::npos) {
            log.endsMidLine = true;
            line = text;
            text = {};
        } else {
            line = text.substr(0, end);
            text.remove_prefix(end + 1);
        }
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (log.endsMidLine) {
            break;  // a line cut short proves nothing; it is reported, not replayed
        }
        bool recognised = true;
        if (line == kEnteringText) {
            calls.entering(lineNumber);
        } else if (const auto status = linkStatus(line, kConnectText)) {
            calls.connect(lineNumber, *status);
        } else if (const auto closed = linkStatus(line, kDisconnectText)) {
            calls.disconnect(lineNumber, *closed);
        } else if (const auto write = writeLine(line, lineNumber)) {
            calls.inCall(lineNumber).writes.push_back(*write);
        } else if (const auto read = readLine(line)) {
            calls.inCall(lineNumber).reads.push_back(*read);
        } else if (const auto error = errorLine(line)) {
            LoggedCall& call = calls.inCall(lineNumber);
            call.errors.push_back(error->text);
            call.errorStamps.push_back(error->stamp);
        } else if (wideSummaryLine(line) || line.empty()) {
        } else {
            recognised = false;
            ++log.unrecognisedCount;
            if (log.unrecognisedLines.size() < kUnrecognisedKept) {
                log.unrecognisedLines.push_back(lineNumber);
            }
        }
        if (recognised && !line.empty()) {
            ++log.recognisedLines;
        }
    }
    log.lines = lineNumber;
    return log;
}

CallChoice chooseCall(const ParsedLog& log, std::optional<std::size_t> number) {
    if (log.calls.empty()) {
        return {nullptr, "the log records no native-method call"};
    }
    if (number) {
        if (*number < 1 || *number > log.calls.size()) {
            return {nullptr, "the log records calls 1 to " + std::to_string(log.calls.size()) +
                                 "; there is no call " + std::to_string(*number)};
        }
        return {&log.calls[*number - 1], {}};
    }
    for (auto call = log.calls.rbegin(); call != log.calls.rend(); ++call) {
        if (call->entered) {
            return {&*call, {}};
        }
    }
    return {nullptr, "the log records " + std::to_string(log.calls.size()) +
                         " calls and none of a trigger method; pick one with --call N"};
}

}  // namespace zynctl
