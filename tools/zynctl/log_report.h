// A Vantrel.log as a report: the verdict on the whole log, every call with
// its outcome as the log shows it, and for each call that wrote a trigger
// program its explanation and, when the call succeeded, its state-machine
// picture. html_page turns the report into the page.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/zynctl/call_summary.h"
#include "tools/zynctl/graphviz.h"
#include "tools/zynctl/log_replay.h"
#include "tools/zynctl/log_verdict.h"

namespace zynctl {

// What the file system tells about the log; the page shows it as given.
struct LogFileFacts {
    std::string name;  // as the user named the file
    std::uintmax_t size = 0;
    std::string modified;  // the file's time, already formatted
};

struct ReportedCall {
    std::size_t number = 0;
    std::size_t firstLine = 0;
    std::size_t lastLine = 0;
    std::string method;  // the native method, as far as the log tells it
    std::string result;  // what it returned, as far as the log tells it
    Verdict verdict = Verdict::succeeded;
    std::string did;       // what it did; for a failed call, where it stopped
    std::string unknown;   // what the log cannot show of it
    std::string statuses;  // the driver statuses and error lines, as logged
    std::size_t writes = 0;
    std::vector<std::string> reads;  // "HardwareSerialNum[0] = 20417 (0x4FC1)"
    std::string program;             // the trigger kind it wrote ("Normal", ...), empty for none
    std::string explanation;         // zynctl explain's text, for a call with a program
};

// One program as written, maybe by many calls: drawn once, by the first call
// that succeeded with it; a program no call succeeded with is not drawn, as
// the module may hold only part of it.
struct ProgramGroup {
    std::string kind;
    std::vector<std::size_t> calls;  // the calls that wrote it
    std::size_t failed = 0;
    std::size_t undecided = 0;
    std::size_t drawnBy = 0;  // the call whose section shows the picture; 0: not drawn
    std::string svg;          // the inline SVG element, empty when not drawn
    std::string failure;      // why a picture that should be drawn is not
};

struct LogReport {
    LogFileFacts file;
    std::size_t lines = 0;
    LogVerdict verdict;
    std::vector<ReportedCall> calls;
    std::vector<std::string> errorStamps;  // of the log's error lines, in order
    std::vector<std::string> logNotes;     // about the file as a whole: cut, foreign lines
    std::vector<ProgramGroup> programs;
    std::vector<std::size_t> programOfCall;  // index into programs, per call; npos for none
};

struct ReportBuild {
    LogReport report;
    std::string error;  // not empty: the file gives no report, and why
};

using SvgDrawer = std::function<SvgDrawing(const std::string& dot)>;

ReportBuild buildLogReport(const ParsedLog& log, const LogFileFacts& file, const SvgDrawer& draw);
ReportBuild buildLogReport(std::string_view text, const LogFileFacts& file, const SvgDrawer& draw);

}  // namespace zynctl
