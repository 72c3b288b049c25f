// Reads a Vantrel.log back into the native-method calls it records: where
// each call began, whether it opened and closed the link, and its register
// writes in order, ready to be replayed into a register image.
//
// The log names no method, so a call is told from the shape of its lines. A
// trigger method begins with "Entering "; the restart of the CAN machine
// (nStartFSM, nStopFSM) begins by closing the link, whether or not one is
// open; every other call begins with its connect. Which call a close line
// belongs to follows from the lines around it: a trigger program that failed
// leaves its link open, and the restart after it closes that link, so a
// single close before a restart is the restart's, while a successful call's
// own close and the restart's make two closes in a row.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/zynctl/register_image.h"

namespace zynctl {

struct LoggedWrite {
    std::uint32_t address;
    std::uint32_t width;
    std::uint32_t value;
    std::size_t line;  // 1-based
};

// One opening or closing of the link, with the driver status it logged.
struct LinkStatus {
    bool connect;  // zynConnect; else zynDisconnect
    std::uint32_t status;
    std::size_t line;  // 1-based
};

struct LoggedRead {
    std::uint32_t address;
    std::uint32_t width;
    std::uint32_t value;
    std::size_t line;  // 1-based
};

// An error line; each field of it cut to a length a page can show.
struct LoggedError {
    std::string stamp;   // "dd-mm-yyyy, hh:mm:ss", or empty when the library had no local time
    std::string origin;  // who wrote it: a method's name, "startFSM", "ConnectToHW"
    std::string text;    // "UnknownError"
    std::size_t line;    // 1-based

    std::string whole() const { return origin + "::" + text; }
};

struct LoggedCall {
    std::size_t number = 0;     // 1-based, in file order
    std::size_t firstLine = 0;  // 1-based
    std::size_t lastLine = 0;
    bool entered = false;         // began with the "Entering " line of a trigger method
    bool beganWithClose = false;  // began by closing the link (the restart of the CAN machine)
    // Its close is followed by a connect that failed: the close may instead
    // be the first line of the next call, a restart that closed the link this
    // call left open.
    bool closeUndecided = false;
    // It follows such a close, which may have been its first line.
    bool mayHaveBegunWithClose = false;
    // The calls before it that set the rate a CAN program clocks the bus at:
    // the last clocking query, and the last call whose failed connect may
    // have been one; 0 for none.
    std::size_t queryBefore = 0;
    std::size_t possibleQueryBefore = 0;
    std::optional<std::uint32_t> connectStatus;
    std::optional<std::uint32_t> disconnectStatus;
    std::vector<LinkStatus> linkStatuses;  // every connect and disconnect line, in order
    std::vector<LoggedWrite> writes;
    std::vector<LoggedRead> reads;
    std::vector<LoggedError> errors;

    RegisterImage image() const;
};

struct ParsedLog {
    std::vector<LoggedCall> calls;
    std::size_t lines = 0;
    std::size_t recognisedLines = 0;
    std::vector<std::size_t> unrecognisedLines;  // 1-based, the first few
    std::size_t unrecognisedCount = 0;
    bool endsMidLine = false;  // the last line has no line end: the file was cut
};

// Takes a log line by line, as a reader delivers it, so that no file needs
// to be held whole.
class LogParser {
public:
    LogParser();
    ~LogParser();
    LogParser(const LogParser&) = delete;
    LogParser& operator=(const LogParser&) = delete;

    // One line without its line end; leftOut counts the bytes at its end
    // that the reader did not keep.
    void line(std::string_view text, std::size_t leftOut = 0);
    // The file ends within a line: it is counted, not replayed.
    void cutLine();
    ParsedLog finish();

private:
    class Splitter;
    ParsedLog log_;
    std::unique_ptr<Splitter> splitter_;
};

ParsedLog parseLog(std::string_view text);

// The call --call selects: its 1-based number, or by default the last call of
// a trigger method. The error text explains a choice that does not exist.
struct CallChoice {
    const LoggedCall* call = nullptr;
    std::string error;
};
CallChoice chooseCall(const ParsedLog& log, std::optional<std::size_t> number);

}  // namespace zynctl
