#include "tools/zynctl/log_report.h"

#include <map>

#include "tools/zynctl/decode_support.h"
#include "tools/zynctl/explanation.h"
#include "tools/zynctl/register_catalog.h"

namespace zynctl {
namespace {

constexpr std::size_t kNoProgram = static_cast<std::size_t>(-1);

std::string statusesOf(const LoggedCall& call) {
    std::string text;
    const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : "\n") + part; };
    for (const LinkStatus& link : call.linkStatuses) {
        add((link.connect ? "zynConnect " : "zynDisconnect ") + std::to_string(link.status));
    }
    for (const LoggedError& error : call.errors) {
        add("ERROR " + error.whole());
    }
    return text;
}

std::vector<std::string> readsOf(const LoggedCall& call) {
    std::vector<std::string> reads;
    for (const LoggedRead& read : call.reads) {
        reads.push_back(describeAddress(read.address) + " = " + std::to_string(read.value) + " (" + hex(read.value) +
                        ")");
    }
    return reads;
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
        return name + " is no Vantrel log, or a badly damaged one: " + std::to_string(log.unrecognisedCount) +
               " of its " + std::to_string(log.lines) + " lines are no lines the library writes (the first at line " +
               std::to_string(log.unrecognisedLines.front()) + ")";
    }
    if (log.calls.empty()) {
        return name + " records no native-method call";
    }
    return {};
}

}  // namespace

ReportBuild buildLogReport(const ParsedLog& log, const LogFileFacts& file, const SvgDrawer& draw) {
    ReportBuild build;
    build.error = unusable(log, file.name);
    if (!build.error.empty()) {
        return build;
    }
    LogReport& report = build.report;
    report.file = file;
    report.lines = log.lines;
    report.logNotes = notesOnTheFile(log);
    std::vector<CallSummary> summaries;
    summaries.reserve(log.calls.size());
    std::map<std::string, std::size_t> programOfDot;
    for (const LoggedCall& call : log.calls) {
        CallSummary summary = summarizeCall(log, call);
        ReportedCall row;
        row.number = call.number;
        row.firstLine = call.firstLine;
        row.lastLine = call.lastLine;
        row.method = summary.method;
        row.result = summary.result;
        row.verdict = summary.verdict;
        row.did = summary.did;
        row.unknown = summary.unknown;
        row.statuses = statusesOf(call);
        row.writes = call.writes.size();
        row.reads = readsOf(call);
        for (const LoggedError& error : call.errors) {
            if (!error.stamp.empty()) {
                report.errorStamps.push_back(error.stamp);
            }
        }
        std::size_t program = kNoProgram;
        // A CAN program that ended in its bus setup wrote no program to show.
        const bool wroteProgram = !summary.program.empty() && summary.program != "CAN";
        if (wroteProgram) {
            row.program = summary.program;
            const Json explanation = explainLogCall(log, call, summary, file.name, LogCallOptions{false});
            row.explanation = renderText(explanation);
            const std::string dot = renderDot(explanation);
            const auto [known, added] = programOfDot.try_emplace(dot, report.programs.size());
            if (added) {
                report.programs.push_back(ProgramGroup{summary.program, {}, 0, 0, 0, {}, {}});
            }
            program = known->second;
            ProgramGroup& group = report.programs[program];
            group.calls.push_back(call.number);
            group.failed += summary.verdict == Verdict::failed ? 1u : 0u;
            group.undecided += summary.verdict == Verdict::undecided ? 1u : 0u;
            if (group.drawnBy == 0 && summary.verdict == Verdict::succeeded) {
                group.drawnBy = call.number;
                const SvgDrawing drawing = draw(dot);
                group.svg = inlineSvg(drawing.svg, program);
                group.failure = drawing.failure;
                if (group.svg.empty() && group.failure.empty()) {
                    group.failure = "Graphviz's dot gave no SVG picture";
                }
            }
        }
        report.programOfCall.push_back(program);
        report.calls.push_back(std::move(row));
        summaries.push_back(std::move(summary));
    }
    report.verdict = judgeLog(log, summaries);
    return build;
}

ReportBuild buildLogReport(std::string_view text, const LogFileFacts& file, const SvgDrawer& draw) {
    return buildLogReport(parseLog(text), file, draw);
}

}  // namespace zynctl
