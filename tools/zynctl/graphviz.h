// Drawing a DOT graph as SVG with Graphviz's dot program.
#pragma once

#include <string>

namespace zynctl {

// Writes the SVG to path; returns an empty string, or why it could not.
std::string renderSvg(const std::string& dot, const std::string& path);

// The SVG document itself, or (svg empty) why it could not be drawn;
// graphvizMissing tells a machine without dot from a drawing that failed.
struct SvgDrawing {
    std::string svg;
    std::string failure;
    bool graphvizMissing = false;
};
SvgDrawing drawSvg(const std::string& dot);

}  // namespace zynctl
