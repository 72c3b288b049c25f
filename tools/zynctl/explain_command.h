// zynctl explain and zynctl calls: from the module or from a log, in text,
// JSON or DOT, and optionally drawn as SVG by Graphviz.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "tools/zynctl/decode_support.h"

namespace zynctl {

struct ExplainOptions {
    std::string logFile;  // empty: read the module
    std::optional<std::size_t> call;
    std::string format = "text";
    std::string svgFile;  // empty: no picture
    bool allSlots = false;
};

int explain(const ExplainOptions& options, std::ostream& out, std::ostream& err);

// One line per call of the log: number, first line, method, result, program.
int listCalls(const std::string& logFile, std::ostream& out, std::ostream& err);

// Call number `call` of a log's text (by default the last trigger method's),
// explained; `name` is what the explanation calls the log. On failure the
// document is empty and error says why.
struct LogCallExplanation {
    std::optional<Json> document;
    std::string error;
};
LogCallExplanation explainLogText(std::string_view logText, const std::string& name, std::optional<std::size_t> call);

// The same call in words, safe to show on a terminal or a page; empty when it
// cannot be explained (error says why).
std::string logCallText(std::string_view logText, const std::string& name, std::optional<std::size_t> call,
                        std::string& error);
// The same call as a Graphviz graph.
std::string logCallDot(std::string_view logText, const std::string& name, std::optional<std::size_t> call,
                       std::string& error, bool allSlots = false);

}  // namespace zynctl
