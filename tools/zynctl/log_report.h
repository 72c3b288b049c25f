// A Vantrel.log as a report: every call with its outcome as the log shows
// it, and for each call that wrote a trigger program its explanation and
// its state-machine picture. html_page turns the report into the page.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/zynctl/graphviz.h"

namespace zynctl {

// What the file system tells about the log; the page shows it as given.
struct LogFileFacts {
    std::string name;      // as the user named the file
    std::uintmax_t size = 0;
    std::string modified;  // the file's time, already formatted
};

struct ReportedCall {
    std::size_t number = 0;
    std::size_t firstLine = 0;
    std::string method;     // the native method, as far as the log tells it
    std::string outcome;    // what became of the call, in words
    bool failed = false;
    std::string statuses;   // the driver statuses and error lines, as logged
    std::size_t writes = 0;
    std::size_t reads = 0;
    std::string program;    // the trigger kind it wrote ("Normal", ...), empty for none
    std::string explanation;  // zynctl explain's text, for a call with a program
    std::string dot;          // and its graph
};

// A picture drawn once and shown by the first call with that program; a
// later call with the very same program refers to it.
struct ProgramPicture {
    std::size_t firstCall = 0;
    std::string svg;      // the inline SVG element, empty when not drawn
    std::string failure;  // why it was not drawn
};

struct LogReport {
    LogFileFacts file;
    std::size_t lines = 0;
    std::vector<ReportedCall> calls;
    std::vector<std::string> errorStamps;  // of the log's error lines, in order
    std::vector<std::string> logNotes;     // about the file as a whole: cut, foreign lines
    std::vector<ProgramPicture> pictures;
    std::vector<std::size_t> pictureOfCall;  // index into pictures, per call; npos for none
};

struct ReportBuild {
    LogReport report;
    std::string error;  // not empty: the file gives no report, and why
};

using SvgDrawer = std::function<SvgDrawing(const std::string& dot)>;

ReportBuild buildLogReport(std::string_view text, const LogFileFacts& file, const SvgDrawer& draw);

}  // namespace zynctl
