// Reads a Vantrel.log back into the native-method calls it records: where
// each call began, whether it opened and closed the link, and its register
// writes in order, ready to be replayed into a register image.
#pragma once

#include <cstdint>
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
};

struct LoggedCall {
    std::size_t number = 0;     // 1-based, in file order
    std::size_t firstLine = 0;  // 1-based
    bool entered = false;       // began with the "Entering " line of a trigger method
    bool beganWithClose = false;  // began by closing the link (the restart of the CAN machine)
    std::optional<std::uint32_t> connectStatus;
    std::optional<std::uint32_t> disconnectStatus;
    std::vector<LinkStatus> linkStatuses;  // every connect and disconnect line, in order
    std::vector<LoggedWrite> writes;
    std::vector<LoggedRead> reads;
    std::vector<std::string> errors;  // "origin::text" of its error lines
    std::vector<std::string> errorStamps;  // the time stamp of each error line, as written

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

ParsedLog parseLog(std::string_view text);

// The call --call selects: its 1-based number, or by default the last call of
// a trigger method. The error text explains a choice that does not exist.
struct CallChoice {
    const LoggedCall* call = nullptr;
    std::string error;
};
CallChoice chooseCall(const ParsedLog& log, std::optional<std::size_t> number);

}  // namespace zynctl
