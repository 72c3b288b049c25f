// Drawing a DOT graph as SVG with Graphviz's dot program.
#pragma once

#include <string>

namespace zynctl {

// Writes the SVG to path; returns an empty string, or why it could not.
std::string renderSvg(const std::string& dot, const std::string& path);

}  // namespace zynctl
