// The explanation as a Graphviz graph: states as circles, and each phrase a
// box between the state that watches it and the state it leads to, so that a
// long condition stays inside its cluster, even on a phrase that stays in its
// own state. "Fire and stop" leads to a final node. An arrow from a dot marks
// the state the machine starts in; a legend under the picture reads it.
#include <set>
#include <sstream>

#include "tools/zynctl/explanation.h"
#include "tools/zynctl/phrase_words.h"

namespace zynctl {
namespace {

constexpr std::size_t kLabelLineLength = 48;  // the longest line of a box, in characters

const char* const kLegend =
    "circle: a state; the arrow from the dot: the state the machine starts in\\l"
    "box: a phrase the state watches: its condition, then its actions;\\l    the arrow from the box leads on to the "
    "next state\\l"
    "double circle: the machine stopped (fire the trigger output and stop)\\l";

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

// Breaks a label into lines of at most kLabelLineLength characters, between
// words (a longer word keeps a line of its own), so that a box stays narrow.
std::string wrapped(const std::string& text) {
    std::string out;
    std::size_t lineLength = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        end = end == std::string::npos ? text.size() : end;
        const std::size_t wordLength = end - at;
        if (lineLength != 0 && lineLength + 1 + wordLength > kLabelLineLength) {
            out += '\n';
            lineLength = 0;
        } else if (lineLength != 0) {
            out += ' ';
            ++lineLength;
        }
        out.append(text, at, wordLength);
        lineLength += wordLength;
        at = end == text.size() ? end : end + 1;
    }
    return out;
}

// A slot no program filled: no condition, no action, and it stays in its own state.
bool unused(const Json& phrase, const Json& ownState) {
    return phrase["conditions"].empty() && phrase["actions"].empty() && phrase["nextState"] == ownState;
}

const Json* phraseNumbered(const Json& program, const Json& number) {
    for (const Json& phrase : program["phrases"]) {
        if (phrase["phrase"] == number) {
            return &phrase;
        }
    }
    return nullptr;
}

class SideDrawing {
public:
    SideDrawing(std::ostream& out, const Json& program, std::string prefix, const DotOptions& options)
        : out_(out), program_(program), prefix_(std::move(prefix)), options_(options) {}

    void draw(const std::string& title) {
        out_ << "  subgraph cluster_" << prefix_ << " {\n    label=" << dotString(title) << ";\n    labelloc=t;\n";
        out_ << "    " << prefix_ << "_start [shape=point, width=0.12, label=\"\"];\n";
        std::ostringstream edges;
        bool stops = false;
        for (const Json& state : program_["states"]) {
            stops = statePhrases(state, edges) || stops;
        }
        for (const Json& state : program_["states"]) {
            if (drawn(state)) {
                out_ << "    " << stateNode(state["state"]) << " [label=" << dotString("state " + state["state"].dump())
                     << (state["reachable"].get<bool>() ? "" : ", style=dashed") << "];\n";
            }
        }
        out_ << "    " << prefix_ << "_start -> " << stateNode(Json(0)) << ";\n" << edges.str();
        if (stops) {
            out_ << "    " << prefix_ << "_stop [label=\"stopped\", shape=doublecircle];\n";
        }
        out_ << "  }\n";
    }

private:
    std::string stateNode(const Json& number) const { return prefix_ + "_state" + number.dump(); }

    // State 0 is where the machine starts; another state is drawn when a
    // phrase leads to it or it watches a phrase that is drawn.
    bool drawn(const Json& state) const {
        if (state["state"] == 0 || state["reachable"].get<bool>()) {
            return true;
        }
        for (const Json& number : state["phrases"]) {
            const Json* phrase = phraseNumbered(program_, number);
            if (phrase != nullptr && (options_.allSlots || !unused(*phrase, state["state"]))) {
                return true;
            }
        }
        return false;
    }

    // Draws the phrases a state watches (each once); true when one stops the machine.
    bool statePhrases(const Json& state, std::ostream& edges) {
        bool stops = false;
        for (const Json& number : state["phrases"]) {
            const Json* phrase = phraseNumbered(program_, number);
            const std::string node = prefix_ + "_s" + state["state"].dump() + "_phrase" + number.dump();
            if (phrase == nullptr || (!options_.allSlots && unused(*phrase, state["state"])) ||
                !drawnPhrases_.insert(node).second) {
                continue;
            }
            std::string to;
            if (firesAndStops(*phrase)) {
                to = prefix_ + "_stop";
                stops = true;
            } else if (!(*phrase)["nextState"].is_null()) {
                to = stateNode((*phrase)["nextState"]);
            }
            std::string label = wrapped("phrase " + number.dump() + ": " + conditionWords(*phrase));
            const std::string actions = actionWords(*phrase);
            if (!actions.empty()) {
                label += "\n" + wrapped(actions);
            }
            out_ << "    " << node << " [shape=box, style=rounded, fontsize=10, label=" << dotString(label) << "];\n";
            edges << "    " << stateNode(state["state"]) << " -> " << node << " [arrowhead=none];\n";
            if (!to.empty()) {
                edges << "    " << node << " -> " << to << ";\n";
            }
        }
        return stops;
    }

    std::ostream& out_;
    const Json& program_;
    std::string prefix_;
    const DotOptions& options_;
    std::set<std::string> drawnPhrases_;
};

}  // namespace

std::string renderDot(const Json& explanation, const DotOptions& options) {
    std::ostringstream out;
    out << "digraph trigger_program {\n"
        << "  rankdir=LR;\n"
        << "  node [shape=circle, fontname=\"Helvetica\"];\n"
        << "  edge [fontname=\"Helvetica\", fontsize=10];\n"
        << "  label=" << '"' << kLegend << '"' << ";\n"
        << "  labelloc=b;\n"
        << "  labeljust=l;\n"
        << "  fontname=\"Helvetica\";\n"
        << "  fontsize=10;\n";
    // Left to right, dot stacks the sides from the bottom up in the order
    // they come: LIN comes first so that CAN is drawn on top, as the text
    // shows it first.
    if (!explanation["lin"].is_null()) {
        SideDrawing(out, explanation["lin"], "lin", options).draw("LIN");
    }
    if (!explanation["can"].is_null()) {
        SideDrawing(out, explanation["can"], "can", options).draw("CAN");
    }
    out << "}\n";
    return out.str();
}

}  // namespace zynctl
