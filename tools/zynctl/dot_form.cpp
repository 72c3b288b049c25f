// The explanation as a Graphviz graph: states as nodes, each phrase an edge
// from the state that watches it to the state it leads to (a self-loop when
// it stays), and "fire and stop" an edge to a final node.
#include <sstream>

#include "tools/zynctl/explanation.h"
#include "tools/zynctl/phrase_words.h"

namespace zynctl {
namespace {

// A DOT string: quotes and backslashes escaped, line ends as \n.
std::string dotString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

void side(std::ostream& out, const Json& program, const std::string& prefix, const std::string& title) {
    out << "  subgraph cluster_" << prefix << " {\n    label=" << dotString(title) << ";\n";
    bool stops = false;
    for (const Json& state : program["states"]) {
        std::string label = "state " + state["state"].dump();
        out << "    " << prefix << "_state" << state["state"].dump() << " [label=" << dotString(label)
            << (state["reachable"].get<bool>() ? "" : ", style=dashed") << "];\n";
    }
    for (const Json& state : program["states"]) {
        const std::string from = prefix + "_state" + state["state"].dump();
        for (const Json& number : state["phrases"]) {
            for (const Json& phrase : program["phrases"]) {
                if (phrase["phrase"] != number) {
                    continue;
                }
                std::string to;
                if (firesAndStops(phrase)) {
                    to = prefix + "_stop";
                    stops = true;
                } else if (phrase["nextState"].is_null()) {
                    continue;
                } else {
                    to = prefix + "_state" + phrase["nextState"].dump();
                }
                std::string label = "phrase " + number.dump() + ": " + conditionWords(phrase);
                const std::string actions = actionWords(phrase);
                if (!actions.empty()) {
                    label += "\n" + actions;
                }
                out << "    " << from << " -> " << to << " [label=" << dotString(label) << "];\n";
            }
        }
    }
    if (stops) {
        out << "    " << prefix << "_stop [label=\"stopped\", shape=doublecircle];\n";
    }
    out << "  }\n";
}

}  // namespace

std::string renderDot(const Json& explanation) {
    std::ostringstream out;
    out << "digraph trigger_program {\n"
        << "  rankdir=LR;\n"
        << "  node [shape=circle, fontname=\"Helvetica\"];\n"
        << "  edge [fontname=\"Helvetica\", fontsize=10];\n";
    if (!explanation["can"].is_null()) {
        side(out, explanation["can"], "can", "CAN");
    }
    if (!explanation["lin"].is_null()) {
        side(out, explanation["lin"], "lin", "LIN");
    }
    out << "}\n";
    return out.str();
}

}  // namespace zynctl
