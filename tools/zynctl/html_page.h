// The report of a log as one self-contained HTML page: inline style and
// inline SVG only, nothing fetched, so that it opens from a mail attachment
// with the network off. Every text taken from the log is escaped.
#pragma once

#include <string>

#include "tools/zynctl/log_report.h"

namespace zynctl {

std::string renderReportPage(const LogReport& report);

}  // namespace zynctl
