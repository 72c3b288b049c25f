#include "tools/zynctl/log_replay.h"

#include <algorithm>
#include <charconv>

#include "tools/zynctl/call_shapes.h"
#include "tools/zynctl/long_field.h"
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
constexpr std::string_view kOriginEnd = "::";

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

struct Transfer {
    std::uint32_t address;
    std::uint32_t width;
    std::uint32_t value;
};

std::optional<Transfer> transferLine(std::string_view line, std::string_view address, std::string_view count,
                                     std::string_view value) {
    LineCursor cursor(line);
    std::int32_t at = 0;
    std::int32_t width = 0;
    std::uint32_t logged = 0;
    if (cursor.literal(address) && cursor.number(at) && cursor.literal(count) && cursor.number(width) &&
        cursor.literal(value) && cursor.number(logged) && cursor.atEnd()) {
        return Transfer{static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(width), logged};
    }
    return std::nullopt;
}

// The summary line of a two-part write names the register; the two writes
// that follow it carry the data, so the line itself adds nothing to replay.
bool wideSummaryLine(std::string_view line) {
    const std::size_t at = line.find(kSummaryAddress);
    return at != std::string_view::npos && at > 0 && line.find(" NB: ", at) != std::string_view::npos &&
           line.find("LSB: ", at) != std::string_view::npos && line.find("MSB: ", at) != std::string_view::npos;
}

std::optional<LoggedError> errorLine(std::string_view line, std::size_t leftOut, std::size_t lineNumber) {
    const std::size_t at = line.find(kErrorMarker);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view stamp = line.substr(0, at);
    if (!stamp.empty() && stamp.back() == ' ') {
        stamp.remove_suffix(1);  // the blank the stamp ends in
    }
    const std::string_view rest = line.substr(at + kErrorMarker.size());
    const std::size_t end = rest.find(kOriginEnd);
    const std::string_view origin = end == std::string_view::npos ? rest : rest.substr(0, end);
    const std::string_view text = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
    // What the reader left out belongs to the last field of the line.
    return LoggedError{cutField(stamp), cutField(origin, end == std::string_view::npos ? leftOut : 0),
                       cutField(text, end == std::string_view::npos ? 0 : leftOut), lineNumber};
}

}  // namespace

// Splits the lines into calls. A close that may be the first line of the
// next call (see log_replay.h) is given to the call before it at first and
// moved when the lines after it show a restart of the CAN machine.
class LogParser::Splitter {
public:
    explicit Splitter(ParsedLog& log) : log_(log) {}

    void entering(std::size_t line) {
        settlePending();
        begin(line).entered = true;
    }

    void connect(std::size_t line, std::uint32_t status) {
        LoggedCall* call = current();
        const bool restartAwaitsConnect = call != nullptr && call->beganWithClose && !call->connectStatus;
        const bool triggerAwaitsConnect =
            call != nullptr && call->entered && !call->connectStatus && call->errors.empty();
        if (!restartAwaitsConnect && !triggerAwaitsConnect) {
            call = &begin(line);
        }
        call->connectStatus = status;
        call->linkStatuses.push_back({true, status, line});
        call->lastLine = line;
        open_ = status == 0;
        if (pending_ && status != 0) {
            // A failed connect after the close: a call that connects first,
            // or a restart whose close that was. The log cannot tell which.
            log_.calls[pending_->call].closeUndecided = true;
            call->mayHaveBegunWithClose = true;
            pending_.reset();
        }
    }

    void disconnect(std::size_t line, std::uint32_t status) {
        LoggedCall* call = current();
        const LinkStatus close{false, status, line};
        if (pending_ && call != nullptr && restartBodyBeforeClose(*call)) {
            moveCloseToRestart(*call);
            pending_.reset();
        } else {
            settlePending();
        }
        // With nothing open, the close is a restart's first step.
        const CloseOwner owner = call == nullptr || !open_ ? CloseOwner::nextCall : closeOwner(*call);
        if (owner == CloseOwner::nextCall) {
            call = &begin(line);
            call->beganWithClose = true;
        } else if (owner == CloseOwner::either) {
            pending_ = Pending{log_.calls.size() - 1, close};
        }
        call->disconnectStatus = status;
        call->linkStatuses.push_back(close);
        call->lastLine = line;
        open_ = false;
    }

    void write(const LoggedWrite& write) {
        LoggedCall& call = inCall(write.line);
        if (pending_ && !restartBodySoFar(call, write)) {
            settlePending();
        }
        call.writes.push_back(write);
        call.lastLine = write.line;
    }

    void read(const LoggedRead& read) {
        settlePending();
        LoggedCall& call = inCall(read.line);
        call.reads.push_back(read);
        call.lastLine = read.line;
    }

    void error(LoggedError error) {
        settlePending();
        LoggedCall* call = current();
        if (call == nullptr || !errorBelongsTo(*call, error.origin)) {
            call = &begin(error.line);
        }
        call->lastLine = error.line;
        call->errors.push_back(std::move(error));
    }

    void finish() { settlePending(); }

private:
    struct Pending {
        std::size_t call;  // index of the call the close was given to
        LinkStatus close;
    };

    LoggedCall* current() { return log_.calls.empty() ? nullptr : &log_.calls.back(); }

    LoggedCall& begin(std::size_t line) {
        open_ = false;
        LoggedCall& call = log_.calls.emplace_back();
        call.number = log_.calls.size();
        call.firstLine = line;
        call.lastLine = line;
        return call;
    }

    LoggedCall& inCall(std::size_t line) {
        LoggedCall* call = current();
        return call != nullptr ? *call : begin(line);
    }

    // The call after the pending close, so far the connect of a restart and
    // a start of its writes, about to get this write.
    bool restartBodySoFar(const LoggedCall& call, const LoggedWrite& next) const {
        const std::size_t done = call.writes.size();
        return isAfterPending(call) && call.connectStatus == 0u && done < kCanRestartWrites.size() &&
               sameWrite(next, kCanRestartWrites[done]);
    }

    // The call after the pending close holds a restart's connect and writes,
    // and now closes: the pending close was the restart's first line.
    bool restartBodyBeforeClose(const LoggedCall& call) const {
        return isAfterPending(call) && call.connectStatus == 0u && !call.writes.empty() &&
               writesAre(call, kCanRestartWrites, call.writes.size());
    }

    bool isAfterPending(const LoggedCall& call) const {
        return pending_ && call.number == pending_->call + 2 && !call.entered && !call.beganWithClose;
    }

    void moveCloseToRestart(LoggedCall& restart) {
        LoggedCall& before = log_.calls[pending_->call];
        before.linkStatuses.pop_back();
        before.disconnectStatus.reset();
        before.lastLine = lastLineOf(before);
        restart.beganWithClose = true;
        restart.firstLine = pending_->close.line;
        restart.linkStatuses.push_back(pending_->close);
        std::rotate(restart.linkStatuses.begin(), restart.linkStatuses.end() - 1, restart.linkStatuses.end());
    }

    static std::size_t lastLineOf(const LoggedCall& call) {
        std::size_t last = call.firstLine;
        for (const LinkStatus& link : call.linkStatuses) {
            last = std::max(last, link.line);
        }
        for (const LoggedWrite& write : call.writes) {
            last = std::max(last, write.line);
        }
        for (const LoggedRead& read : call.reads) {
            last = std::max(last, read.line);
        }
        for (const LoggedError& error : call.errors) {
            last = std::max(last, error.line);
        }
        return last;
    }

    void settlePending() { pending_.reset(); }

    ParsedLog& log_;
    bool open_ = false;  // the current call opened the link and has not closed it
    std::optional<Pending> pending_;
};

LogParser::LogParser() : splitter_(std::make_unique<Splitter>(log_)) {}
LogParser::~LogParser() = default;

void LogParser::line(std::string_view text, std::size_t leftOut) {
    const std::size_t lineNumber = ++log_.lines;
    if (!text.empty() && text.back() == '\r') {
        text.remove_suffix(1);
    }
    bool recognised = leftOut == 0;
    if (!recognised) {
        // Only an error line's text can run that long.
        if (auto error = errorLine(text, leftOut, lineNumber)) {
            splitter_->error(std::move(*error));
            recognised = true;
        }
    } else if (text == kEnteringText) {
        splitter_->entering(lineNumber);
    } else if (const auto status = linkStatus(text, kConnectText)) {
        splitter_->connect(lineNumber, *status);
    } else if (const auto closed = linkStatus(text, kDisconnectText)) {
        splitter_->disconnect(lineNumber, *closed);
    } else if (const auto write = transferLine(text, kWriteBitsAddress, kWriteBitsCount, kWriteBitsValue)) {
        splitter_->write({write->address, write->width, write->value, lineNumber});
    } else if (const auto read = transferLine(text, kReadAddress, kReadCount, kReadValue)) {
        splitter_->read({read->address, read->width, read->value, lineNumber});
    } else if (auto error = errorLine(text, 0, lineNumber)) {
        splitter_->error(std::move(*error));
    } else if (!wideSummaryLine(text) && !text.empty()) {
        recognised = false;
    }
    if (!recognised) {
        ++log_.unrecognisedCount;
        if (log_.unrecognisedLines.size() < kUnrecognisedKept) {
            log_.unrecognisedLines.push_back(lineNumber);
        }
    } else if (!text.empty()) {
        ++log_.recognisedLines;
    }
}

void LogParser::cutLine() {
    ++log_.lines;
    log_.endsMidLine = true;
}

ParsedLog LogParser::finish() {
    splitter_->finish();
    std::size_t query = 0;
    std::size_t possibleQuery = 0;
    for (LoggedCall& call : log_.calls) {
        call.queryBefore = query;
        call.possibleQueryBefore = possibleQuery;
        if (clockingQuery(call)) {
            query = call.number;
        } else if (possibleClockingQuery(call)) {
            possibleQuery = call.number;
        }
    }
    return std::move(log_);
}

RegisterImage LoggedCall::image() const {
    RegisterImage image;
    for (const LoggedWrite& write : writes) {
        image.set(write.address, write.width, write.value);
    }
    return image;
}

ParsedLog parseLog(std::string_view text) {
    LogParser parser;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            parser.cutLine();  // a line cut short proves nothing; it is reported, not replayed
            break;
        }
        parser.line(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    return parser.finish();
}

CallChoice chooseCall(const ParsedLog& log, std::optional<std::size_t> number) {
    if (log.calls.empty()) {
        return {nullptr, "the log records no native-method call"};
    }
    if (number) {
        if (*number < 1 || *number > log.calls.size()) {
            return {nullptr, "the log records calls 1 to " + std::to_string(log.calls.size()) + "; there is no call " +
                                 std::to_string(*number)};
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
