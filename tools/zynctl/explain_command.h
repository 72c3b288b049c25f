// zynctl explain: from the module or from a log, in text, JSON or DOT, and
// optionally drawn as SVG by Graphviz.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

namespace zynctl {

struct ExplainOptions {
    std::string logFile;  // empty: read the module
    std::optional<std::size_t> call;
    std::string format = "text";
    std::string svgFile;  // empty: no picture
};

int explain(const ExplainOptions& options, std::ostream& out, std::ostream& err);

}  // namespace zynctl
