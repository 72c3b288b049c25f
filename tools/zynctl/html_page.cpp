#include "tools/zynctl/html_page.h"

#include <sstream>

#include "tools/zynctl/html_text.h"

namespace zynctl {
namespace {

constexpr const char* kStyle = R"(
body { font-family: sans-serif; margin: 1.5em; color: #1a1a1a; background: #fff; }
h1 { font-size: 1.5em; margin-bottom: 0.3em; }
h2 { font-size: 1.2em; margin-top: 1.6em; border-bottom: 1px solid #ccc; }
h3 { font-size: 1.05em; }
dl.facts { display: grid; grid-template-columns: max-content auto; gap: 0.2em 1em; }
dl.facts dt { font-weight: bold; }
dl.facts dd { margin: 0; }
ul.notes li { color: #7a4a00; }
table.calls { border-collapse: collapse; width: 100%; }
table.calls th, table.calls td { border: 1px solid #ccc; padding: 0.25em 0.5em; text-align: left; vertical-align: top; }
table.calls th { background: #eee; }
table.calls td.statuses { font-family: monospace; white-space: pre-wrap; }
tr.failed td { background: #fde2e2; }
strong.failed { color: #a40000; }
pre.explanation { background: #f6f6f6; padding: 0.6em; overflow-x: auto; white-space: pre-wrap; }
figure.picture { margin: 0.5em 0; overflow-x: auto; }
figure.picture svg { max-width: 100%; height: auto; }
p.no-picture { font-style: italic; }
)";

std::string callAnchor(std::size_t call) { return "call-" + std::to_string(call); }
std::string programAnchor(std::size_t call) { return "program-" + std::to_string(call); }

void facts(std::ostream& out, const LogReport& report) {
    std::size_t failed = 0;
    std::string programs;
    for (const ReportedCall& call : report.calls) {
        failed += call.failed ? 1u : 0u;
        if (!call.program.empty()) {
            programs += (programs.empty() ? "" : ", ") + call.program + " (call " +
                        std::to_string(call.number) + (call.failed ? ", failed" : "") + ")";
        }
    }
    std::string written = "the file's time " + report.file.modified;
    if (!report.errorStamps.empty()) {
        written += "; its error lines are stamped " + report.errorStamps.front();
        if (report.errorStamps.size() > 1) {
            written += " to " + report.errorStamps.back();
        }
    }
    out << "<dl class=\"facts\">\n"
        << "<dt>File</dt><dd id=\"file-name\">" << htmlText(report.file.name) << "</dd>\n"
        << "<dt>Size</dt><dd>" << report.file.size << " bytes, " << report.lines << " lines</dd>\n"
        << "<dt>Written</dt><dd>" << htmlText(written) << "</dd>\n"
        << "<dt>Calls</dt><dd id=\"call-count\">" << report.calls.size() << " calls, " << failed
        << " failed</dd>\n"
        << "<dt>Trigger programs</dt><dd>" << (programs.empty() ? "none" : htmlText(programs)) << "</dd>\n"
        << "</dl>\n";
    if (!report.logNotes.empty()) {
        out << "<ul class=\"notes\">\n";
        for (const std::string& note : report.logNotes) {
            out << "<li>" << htmlText(note) << "</li>\n";
        }
        out << "</ul>\n";
    }
}

void callTable(std::ostream& out, const LogReport& report) {
    out << "<h2>Calls, in the order of the log</h2>\n"
        << "<table class=\"calls\">\n<thead><tr><th>Call</th><th>Line</th><th>Method</th><th>Result</th>"
           "<th>Driver statuses</th><th>Module accesses</th><th>Trigger program</th></tr></thead>\n<tbody>\n";
    for (const ReportedCall& call : report.calls) {
        const std::string anchor = callAnchor(call.number);
        out << "<tr class=\"call" << (call.failed ? " failed" : "") << "\" id=\"" << anchor << "\">"
            << "<td><a href=\"#" << anchor << "\">" << call.number << "</a></td>"
            << "<td>" << call.firstLine << "</td>"
            << "<td>" << htmlText(call.method) << "</td><td>";
        if (call.failed) {
            out << "<strong class=\"failed\">FAILED</strong> ";
        }
        out << htmlText(call.outcome) << "</td>"
            << "<td class=\"statuses\">" << htmlText(call.statuses) << "</td>"
            << "<td>" << call.writes << " writes, " << call.reads << " reads</td><td>";
        if (call.program.empty()) {
            out << "no";
        } else {
            out << "<a href=\"#" << programAnchor(call.number) << "\">" << htmlText(call.program) << "</a>";
        }
        out << "</td></tr>\n";
    }
    out << "</tbody>\n</table>\n";
}

void picture(std::ostream& out, const LogReport& report, std::size_t index, const ReportedCall& call) {
    const ProgramPicture& drawn = report.pictures.at(index);
    if (drawn.firstCall != call.number) {
        out << "<p class=\"same-picture\">The same program as <a href=\"#" << programAnchor(drawn.firstCall)
            << "\">call " << drawn.firstCall << "</a>: its picture is shown there.</p>\n";
    } else if (!drawn.svg.empty()) {
        out << "<figure class=\"picture\">\n" << drawn.svg << "</figure>\n";
    } else {
        out << "<p class=\"no-picture\">No picture: " << htmlText(drawn.failure)
            << ". The text above says all the picture would show.</p>\n";
    }
}

void programs(std::ostream& out, const LogReport& report) {
    out << "<h2>Trigger programs</h2>\n";
    bool any = false;
    for (std::size_t k = 0; k < report.calls.size(); ++k) {
        const ReportedCall& call = report.calls[k];
        if (call.explanation.empty()) {
            continue;
        }
        any = true;
        out << "<section class=\"program\" id=\"" << programAnchor(call.number) << "\">\n"
            << "<h3><a href=\"#" << callAnchor(call.number) << "\">Call " << call.number << "</a>: "
            << htmlText(call.method) << ", " << htmlText(call.program) << " trigger program"
            << (call.failed ? " <strong class=\"failed\">FAILED</strong>" : "") << "</h3>\n"
            << "<pre class=\"explanation\">" << htmlText(call.explanation) << "</pre>\n";
        picture(out, report, report.pictureOfCall.at(k), call);
        out << "</section>\n";
    }
    if (!any) {
        out << "<p>No call of this log wrote a trigger program.</p>\n";
    }
}

}  // namespace

std::string renderReportPage(const LogReport& report) {
    std::ostringstream out;
    out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        << "<title>" << htmlText(report.file.name) << ": ZYN trigger calls</title>\n"
        << "<style>" << kStyle << "</style>\n</head>\n<body>\n"
        << "<h1>ZYN trigger calls of " << htmlText(report.file.name) << "</h1>\n";
    facts(out, report);
    callTable(out, report);
    programs(out, report);
    out << "</body>\n</html>\n";
    return out.str();
}

}  // namespace zynctl
