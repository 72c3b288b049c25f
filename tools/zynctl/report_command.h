// zynctl report: a Vantrel.log as one HTML page for a browser.
#pragma once

#include <ostream>
#include <string>

namespace zynctl {

struct ReportOptions {
    std::string logFile;
    std::string pageFile;
};

// Writes the whole page or nothing: it goes to a temporary file beside
// pageFile that takes its name only when complete, and only where the name
// is free or held by a regular file of the user's (never a FIFO, a device, a
// socket, a directory, a symbolic link or the log itself). The log is read
// as zynctl's reader reads every log (log_file.h).
int writeReport(const ReportOptions& options, std::ostream& out, std::ostream& err);

}  // namespace zynctl
