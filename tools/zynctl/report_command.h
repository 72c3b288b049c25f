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
// pageFile that takes its name only when complete.
int writeReport(const ReportOptions& options, std::ostream& out, std::ostream& err);

}  // namespace zynctl
