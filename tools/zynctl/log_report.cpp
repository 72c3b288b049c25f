#include "tools/zynctl/log_report.h"

#include <map>

#include "tools/zynctl/call_summary.h"
#include "tools/zynctl/explanation.h"
#include "tools/zynctl/log_replay.h"

namespace zynctl {
namespace {

constexpr std::size_t kNoPicture = static_cast<std::size_t>(-1);

struct Outcome {
    std::string words;
    bool failed;
};

// What the log shows of the call's end. A trigger method closes the link
// when it succeeds and leaves it open when a write or the program failed; a
// device command (connect) may leave it open by design.
Outcome outcomeOf(const LoggedCall& call, bool lastCall, bool logCut) {
    if (!call.errors.empty()) {
        return {"failed: the method logged an error", true};
    }
    if (!call.connectStatus) {
        if (call.disconnectStatus && *call.disconnectStatus != 0) {
            return {"failed: the link did not close", true};
        }
        return {call.disconnectStatus ? "closed the link" : "no link opened in the log", false};
    }
    if (*call.connectStatus != 0) {
        return {"failed: the link did not open", true};
    }
    if (!call.disconnectStatus) {
        if (lastCall && logCut) {
            return {"unknown: the log ends within the call", false};
        }
        if (call.entered) {
            return {"failed: the link was left open (a write or the program failed)", true};
        }
        return {"opened the link and left it open", false};
    }
    if (*call.disconnectStatus != 0) {
        return {"failed: the link did not close", true};
    }
    return {"succeeded: the link opened and closed", false};
}

std::string statusesOf(const LoggedCall& call) {
    std::string text;
    const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : "\n") + part; };
    for (const LinkStatus& link : call.linkStatuses) {
        add((link.connect ? "zynConnect " : "zynDisconnect ") + std::to_string(link.status));
    }
    for (const std::string& error : call.errors) {
        add("ERROR " + error);
    }
    return text;
}

// The SVG element alone: dot puts an XML declaration, a document type and a
// comment before it. Its ids get the picture's prefix, so that several
// pictures on one page keep apart.
std::string inlineSvg(const std::string& document, std::size_t picture) {
    const std::size_t start = document.find("<svg");
    if (start == std::string::npos) {
        return {};
    }
    std::string svg = document.substr(start);
    const std::string idAttribute = " id=\"";
    const std::string prefixed = idAttribute + "picture" + std::to_string(picture) + "-";
    for (std::size_t at = svg.find(idAttribute); at != std::string::npos;
         at = svg.find(idAttribute, at + prefixed.size())) {
        svg.replace(at, idAttribute.size(), prefixed);
    }
    return svg;
}

std::vector<std::string> notesOnTheFile(const ParsedLog& log) {
    std::vector<std::string> notes;
    if (log.endsMidLine) {
        notes.push_back("The file ends in the middle of line " + std::to_string(log.lines) +
                        ": it was cut, and that line is left out.");
    }
    if (log.unrecognisedCount != 0) {
        std::string lines;
        for (const std::size_t line : log.unrecognisedLines) {
            lines += (lines.empty() ? "" : ", ") + std::to_string(line);
        }
        notes.push_back(std::to_string(log.unrecognisedCount) +
                        " lines are no lines the library writes and are left out (lines " + lines +
                        (log.unrecognisedCount > log.unrecognisedLines.size() ? ", ..." : "") + ").");
    }
    return notes;
}

// A file the page would misrepresent: no line of the library at all, or
// more foreign lines than its own.
std::string unusable(const ParsedLog& log, const std::string& name) {
    if (log.recognisedLines == 0) {
        return name + " is not a Vantrel log: none of its " + std::to_string(log.lines) +
               " lines is a line the library writes";
    }
    if (log.unrecognisedCount > log.recognisedLines) {
        return name + " is no Vantrel log, or a badly damaged one: " +
               std::to_string(log.unrecognisedCount) + " of its " +
               std::to_string(log.lines) + " lines are no lines the library writes (the first at line " +
               std::to_string(log.unrecognisedLines.front()) + ")";
    }
    if (log.calls.empty()) {
        return name + " records no native-method call";
    }
    return {};
}

}  // namespace

ReportBuild buildLogReport(std::string_view text, const LogFileFacts& file, const SvgDrawer& draw) {
    ReportBuild build;
    const ParsedLog log = parseLog(text);
    build.error = unusable(log, file.name);
    if (!build.error.empty()) {
        return build;
    }
    LogReport& report = build.report;
    report.file = file;
    report.lines = log.lines;
    report.logNotes = notesOnTheFile(log);
    std::map<std::string, std::size_t> pictureOfDot;
    for (const LoggedCall& call : log.calls) {
        const Json explanation = explainLogCall(log, call, file.name);
        ReportedCall row;
        row.number = call.number;
        row.firstLine = call.firstLine;
        const Json& program = explanation["source"]["program"];
        row.program = program.is_string() ? program.get<std::string>() : "";
        row.method = summarizeCall(call).method;
        const Outcome outcome = outcomeOf(call, &call == &log.calls.back(), log.endsMidLine);
        row.outcome = outcome.words;
        row.failed = outcome.failed;
        row.statuses = statusesOf(call);
        row.writes = call.writes.size();
        row.reads = call.reads.size();
        for (const std::string& stamp : call.errorStamps) {
            if (!stamp.empty()) {
                report.errorStamps.push_back(stamp);
            }
        }
        std::size_t picture = kNoPicture;
        if (!explanation["can"].is_null() || !explanation["lin"].is_null()) {
            row.explanation = renderText(explanation);
            row.dot = renderDot(explanation);
            const auto [known, added] = pictureOfDot.try_emplace(row.dot, report.pictures.size());
            if (added) {
                const SvgDrawing drawing = draw(row.dot);
                ProgramPicture drawn{call.number, inlineSvg(drawing.svg, report.pictures.size()),
                                     drawing.failure};
                if (drawn.svg.empty() && drawn.failure.empty()) {
                    drawn.failure = "Graphviz's dot gave no SVG picture";
                }
                report.pictures.push_back(std::move(drawn));
            }
            picture = known->second;
        }
        report.pictureOfCall.push_back(picture);
        report.calls.push_back(std::move(row));
    }
    return build;
}

}  // namespace zynctl
