#include "tools/zynctl/html_page.h"

#include <algorithm>
#include <vector>

#include "tools/zynctl/html_text.h"

namespace zynctl {
namespace {

// The verdict lists this many calls of a kind; the table marks them all.
constexpr std::size_t kListedCalls = 25;

constexpr const char* kStyle = R"(
body { font-family: sans-serif; margin: 1.5em; color: #1a1a1a; background: #fff; }
h1 { font-size: 1.5em; margin-bottom: 0.3em; }
h2 { font-size: 1.2em; margin-top: 1.6em; border-bottom: 1px solid #ccc; }
h3 { font-size: 1.05em; }
dl.facts { display: grid; grid-template-columns: max-content auto; gap: 0.2em 1em; }
dl.facts dt { font-weight: bold; }
dl.facts dd { margin: 0; }
ul.notes li { color: #7a4a00; }
section.verdict { border: 1px solid #bbb; background: #fafafa; padding: 0.2em 1em 0.6em; margin-top: 1em; }
section.verdict h2 { margin-top: 0.5em; }
section.verdict h3 { margin-bottom: 0.2em; }
p.counts { font-size: 1.1em; font-weight: bold; }
table.calls { border-collapse: collapse; width: 100%; }
table.calls th, table.calls td { border: 1px solid #ccc; padding: 0.25em 0.5em; text-align: left; vertical-align: top; }
table.calls th { background: #eee; }
table.calls td.statuses { font-family: monospace; white-space: pre-wrap; }
tr.failed td { background: #fde2e2; }
tr.undecided td { background: #fff4d6; }
strong.failed { color: #a40000; }
strong.undecided { color: #7a4a00; }
p.stopped { border-left: 4px solid #a40000; padding-left: 0.6em; }
pre.explanation { background: #f6f6f6; padding: 0.6em; overflow-x: auto; white-space: pre-wrap; }
figure.picture { margin: 0.5em 0; overflow-x: auto; }
figure.picture svg { max-width: 100%; height: auto; }
p.no-picture { font-style: italic; }
)";

std::string callAnchor(std::size_t call) {
    return "call-" + std::to_string(call);
}
std::string programAnchor(std::size_t call) {
    return "program-" + std::to_string(call);
}

std::string callLink(std::size_t call) {
    return "<a href=\"#" + callAnchor(call) + "\">Call " + std::to_string(call) + "</a>";
}

// Appends each piece in turn: a log's table has a row for each of its calls,
// and a chain of + would make a string for each step.
template <typename... Pieces>
void appendAll(std::string& out, const Pieces&... pieces) {
    (out.append(pieces), ...);
}

std::string verdictMark(Verdict verdict) {
    switch (verdict) {
        case Verdict::failed:
            return "<strong class=\"failed\">FAILED</strong> ";
        case Verdict::undecided:
            return "<strong class=\"undecided\">cannot tell from the log</strong> ";
        case Verdict::succeeded:
            break;
    }
    return {};
}

// "returned false: ", or nothing when the log cannot tell the result.
std::string returnedText(const ReportedCall& call) {
    return call.result == kCannotTell ? "" : "returned " + call.result + ": ";
}

// "returned false: it stopped after ...", and what the log cannot show.
std::string outcomeText(const ReportedCall& call) {
    std::string text = returnedText(call) + call.did;
    if (!call.unknown.empty()) {
        text += ". The log cannot show: " + call.unknown;
    }
    return text;
}

std::string programsText(const LogReport& report) {
    std::string html;
    for (const ProgramGroup& group : report.programs) {
        std::string text = group.kind + " (";
        text += group.calls.size() == 1 ? "call " + std::to_string(group.calls.front())
                                        : std::to_string(group.calls.size()) + " calls, the first call " +
                                              std::to_string(group.calls.front());
        if (group.failed != 0) {
            text += "; " + std::to_string(group.failed) + " failed";
        }
        if (group.undecided != 0) {
            text += "; " + std::to_string(group.undecided) + " undecided";
        }
        text += ")";
        html += (html.empty() ? "" : ", ") + std::string("<a href=\"#") + programAnchor(group.calls.front()) + "\">" +
                htmlText(text) + "</a>";
    }
    const std::size_t count = report.programs.size();
    return count == 0 ? "none" : std::to_string(count) + (count == 1 ? " program: " : " distinct programs: ") + html;
}

void facts(std::string& out, const LogReport& report) {
    std::string written = "the file's time " + report.file.modified;
    if (!report.errorStamps.empty()) {
        written += "; its error lines are stamped " + report.errorStamps.front();
        if (report.errorStamps.size() > 1) {
            written += " to " + report.errorStamps.back();
        }
    }
    const std::string programs = programsText(report);
    out += "<dl class=\"facts\">\n<dt>File</dt><dd id=\"file-name\">" + htmlText(report.file.name) +
           "</dd>\n<dt>Size</dt><dd>" + std::to_string(report.file.size) + " bytes, " + std::to_string(report.lines) +
           " lines</dd>\n<dt>Written</dt><dd>" + htmlText(written) + "</dd>\n<dt>Calls</dt><dd id=\"call-count\">" +
           htmlText(countsLine(report.verdict)) + "</dd>\n<dt>Trigger programs</dt><dd id=\"programs\">" + programs +
           "</dd>\n</dl>\n";
    if (!report.logNotes.empty()) {
        out += "<ul class=\"notes\">\n";
        for (const std::string& note : report.logNotes) {
            out += "<li>" + htmlText(note) + "</li>\n";
        }
        out += "</ul>\n";
    }
}

void callItems(std::string& out, const LogReport& report, Verdict verdict, const char* id, const char* heading) {
    std::vector<const ReportedCall*> calls;
    for (const ReportedCall& call : report.calls) {
        if (call.verdict == verdict) {
            calls.push_back(&call);
        }
    }
    if (calls.empty()) {
        return;
    }
    // A read-out whose whole value read 0 comes first: it is likelier a
    // failed read than a timer whose upper half reads 0.
    std::stable_partition(calls.begin(), calls.end(),
                          [](const ReportedCall* call) { return call->result.starts_with("0, "); });
    out += std::string("<h3>") + heading + "</h3>\n<ul id=\"" + id + "\">\n";
    for (std::size_t k = 0; k < calls.size() && k < kListedCalls; ++k) {
        const ReportedCall& call = *calls[k];
        // A failed call: where it stopped; an undecided one: what the log cannot show.
        const std::string why = verdict == Verdict::failed ? call.did : call.unknown;
        out += "<li>" + callLink(call.number) + " (line " + std::to_string(call.firstLine) + ") " +
               htmlText(call.method) + ": " + htmlText(returnedText(call) + why) + "</li>\n";
    }
    if (calls.size() > kListedCalls) {
        out += "<li>and " + std::to_string(calls.size() - kListedCalls) + " more, marked in the table</li>\n";
    }
    out += "</ul>\n";
}

void list(std::string& out, const std::vector<std::string>& items, const char* id) {
    out += std::string("<ul id=\"") + id + "\">\n";
    for (const std::string& item : items) {
        out += "<li>" + htmlText(item) + "</li>\n";
    }
    out += "</ul>\n";
}

void verdict(std::string& out, const LogReport& report) {
    const LogVerdict& judged = report.verdict;
    out += "<section class=\"verdict\" id=\"verdict\">\n<h2>Verdict</h2>\n<p class=\"counts\" id=\"verdict-counts\">" +
           htmlText(countsLine(judged)) + "</p>\n";
    callItems(out, report, Verdict::failed, "failed-calls", "Failed calls");
    callItems(out, report, Verdict::undecided, "undecided-calls", "Calls the log cannot decide");
    out += "<h3>The link</h3>\n<p id=\"verdict-link\">" + htmlText(judged.link) + "</p>\n";
    if (!judged.statuses.empty()) {
        out += "<h3>Driver statuses</h3>\n";
        list(out, judged.statuses, "driver-statuses");
    }
    out += "<h3>At the end of the log</h3>\n";
    list(out, judged.endState, "end-state");
    out += "<h3>What a log cannot show</h3>\n";
    list(out,
         {"Writes are logged before they are made: the log shows what a call meant to write, never whether a "
          "write went through. A trigger program that meets a failed write leaves its link open, which shows; "
          "nStartFSM, nStopFSM, nStartLINFSM and the machine's start at the end of a Normal or Logical program "
          "do not examine their writes.",
          "A failed read is logged as the value 0.",
          "The bus clocking the driver sets up has no log lines, and a failed clocking leaves no trace.",
          "nSetLINTimingInformation touches no module and writes no line."},
         "log-limits");
    out += "</section>\n";
}

void callTable(std::string& out, const LogReport& report) {
    out +=
        "<h2>Calls, in the order of the log</h2>\n<table class=\"calls\">\n<thead><tr><th>Call</th><th>Line</th>"
        "<th>Method</th><th>Result</th><th>Driver statuses</th><th>Module accesses</th><th>Trigger program</th>"
        "</tr></thead>\n<tbody>\n";
    for (std::size_t k = 0; k < report.calls.size(); ++k) {
        const ReportedCall& call = report.calls[k];
        const std::string anchor = callAnchor(call.number);
        const char* marked = call.verdict == Verdict::failed      ? " failed"
                             : call.verdict == Verdict::undecided ? " undecided"
                                                                  : "";
        std::string accesses = std::to_string(call.writes) + (call.writes == 1 ? " write, " : " writes, ") +
                               std::to_string(call.reads.size()) + (call.reads.size() == 1 ? " read" : " reads");
        for (const std::string& read : call.reads) {
            accesses += (&read == &call.reads.front() ? ": " : ", ") + read;
        }
        appendAll(out, "<tr class=\"call", marked, "\" id=\"", anchor, "\"><td><a href=\"#", anchor, "\">",
                  std::to_string(call.number), "</a></td><td>", std::to_string(call.firstLine), "</td><td>",
                  htmlText(call.method), "</td><td>", verdictMark(call.verdict), htmlText(outcomeText(call)),
                  "</td><td class=\"statuses\">", htmlText(call.statuses), "</td><td>", htmlText(accesses),
                  "</td><td>");
        if (call.program.empty()) {
            out += "no";
        } else {
            out += "<a href=\"#" + programAnchor(call.number) + "\">" + htmlText(call.program) + "</a>";
        }
        out += "</td></tr>\n";
    }
    out += "</tbody>\n</table>\n";
}

void picture(std::string& out, const ProgramGroup& group, const ReportedCall& call) {
    if (group.drawnBy == call.number) {
        if (!group.svg.empty()) {
            out += "<figure class=\"picture\">\n" + group.svg + "</figure>\n";
        } else {
            out += "<p class=\"no-picture\">No picture: " + htmlText(group.failure) +
                   ". The text above says all the picture would show.</p>\n";
        }
    } else if (group.drawnBy != 0) {
        out += "<p class=\"same-picture\">The same program as <a href=\"#" + programAnchor(group.drawnBy) + "\">call " +
               std::to_string(group.drawnBy) + "</a>, which succeeded: its picture is shown there.</p>\n";
    }
}

void programs(std::string& out, const LogReport& report) {
    out += "<h2>Trigger programs</h2>\n";
    bool any = false;
    for (std::size_t k = 0; k < report.calls.size(); ++k) {
        const ReportedCall& call = report.calls[k];
        if (call.explanation.empty()) {
            continue;
        }
        any = true;
        out += "<section class=\"program\" id=\"" + programAnchor(call.number) + "\">\n<h3>" + callLink(call.number) +
               ": " + htmlText(call.method) + ", " + htmlText(call.program) + " trigger program";
        if (call.verdict != Verdict::succeeded) {
            out += " " + verdictMark(call.verdict);
        }
        out += "</h3>\n";
        if (call.verdict == Verdict::failed) {
            out += "<p class=\"stopped\">The call failed: " + htmlText(call.did) +
                   ". The module may hold any part of this program, so it is not drawn; the text says what the "
                   "call meant to write.</p>\n";
        } else if (call.verdict == Verdict::undecided) {
            out += "<p class=\"stopped\">The log cannot tell whether this call succeeded: " + htmlText(call.unknown) +
                   ". The program is not drawn; the text says what the call meant to write.</p>\n";
        }
        out += "<pre class=\"explanation\">" + htmlText(call.explanation) + "</pre>\n";
        picture(out, report.programs.at(report.programOfCall.at(k)), call);
        out += "</section>\n";
    }
    if (!any) {
        out += "<p>No call of this log wrote a trigger program.</p>\n";
    }
}

}  // namespace

std::string renderReportPage(const LogReport& report) {
    std::string out;
    out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
           htmlText(report.file.name) + ": ZYN trigger calls</title>\n<style>" + kStyle +
           "</style>\n</head>\n<body>\n<h1>ZYN trigger calls of " + htmlText(report.file.name) + "</h1>\n";
    facts(out, report);
    verdict(out, report);
    callTable(out, report);
    programs(out, report);
    out += "</body>\n</html>\n";
    return out;
}

}  // namespace zynctl
