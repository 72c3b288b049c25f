#include "tools/zynctl/explain_command.h"

#include <algorithm>
#include <iomanip>
#include <vector>

#include "tools/zynctl/call_summary.h"
#include "tools/zynctl/explanation.h"
#include "tools/zynctl/graphviz.h"
#include "tools/zynctl/log_file.h"
#include "tools/zynctl/log_verdict.h"
#include "tools/zynctl/module_reader.h"
#include "tools/zynctl/terminal_text.h"

namespace zynctl {
namespace {

constexpr int kSucceeded = 0;
constexpr int kFailed = 1;

struct LogOnFile {
    ParsedLog log;
    std::string failure;
};

// The parsed log, or why it is no log.
LogOnFile asLog(ParsedLog log, const std::string& name) {
    if (log.recognisedLines == 0) {
        return {{},
                name + " is not a Vantrel log: none of its " + std::to_string(log.lines) +
                    " lines is a line the library writes"};
    }
    return {std::move(log), {}};
}

LogOnFile parseLogText(std::string_view text, const std::string& name) {
    return asLog(parseLog(text), name);
}

LogOnFile parseLogFile(const std::string& path) {
    ReadLog file = readLog(path);
    if (!file.failure.empty()) {
        return {{}, file.failure};
    }
    return asLog(std::move(file.log), path);
}

LogCallExplanation explainParsed(const ParsedLog& log, const std::string& name, std::optional<std::size_t> call) {
    const CallChoice choice = chooseCall(log, call);
    if (choice.call == nullptr) {
        return {std::nullopt, name + ": " + choice.error};
    }
    return {explainLogCall(log, *choice.call, name), {}};
}

}  // namespace

LogCallExplanation explainLogText(std::string_view logText, const std::string& name, std::optional<std::size_t> call) {
    const LogOnFile parsed = parseLogText(logText, name);
    if (!parsed.failure.empty()) {
        return {std::nullopt, parsed.failure};
    }
    return explainParsed(parsed.log, name, call);
}

std::string logCallText(std::string_view logText, const std::string& name, std::optional<std::size_t> call,
                        std::string& error) {
    const LogCallExplanation explained = explainLogText(logText, name, call);
    error = explained.error;
    return explained.document ? escapeControls(renderText(*explained.document)) : std::string();
}

std::string logCallDot(std::string_view logText, const std::string& name, std::optional<std::size_t> call,
                       std::string& error, bool allSlots) {
    const LogCallExplanation explained = explainLogText(logText, name, call);
    error = explained.error;
    return explained.document ? renderDot(*explained.document, DotOptions{allSlots}) : std::string();
}

int explain(const ExplainOptions& options, std::ostream& out, std::ostream& err) {
    std::optional<Json> explanation;
    if (options.logFile.empty()) {
        const ModuleReading reading = readModule();
        if (!reading.failure.empty()) {
            err << "zynctl: " << reading.failure << '\n';
            return kFailed;
        }
        // The explanation notes how many reads failed; the driver's reasons go beside it.
        for (const std::string& failed : failedReadTexts(reading)) {
            err << "zynctl: " << failed << '\n';
        }
        explanation = explainModule(reading);
    } else {
        const LogOnFile file = parseLogFile(options.logFile);
        LogCallExplanation explained = file.failure.empty() ? explainParsed(file.log, options.logFile, options.call)
                                                            : LogCallExplanation{std::nullopt, file.failure};
        if (!explained.document) {
            err << "zynctl: " << escapeControls(explained.error) << '\n';
            return kFailed;
        }
        explanation = std::move(explained.document);
    }
    const DotOptions dotOptions{options.allSlots};
    if (options.format == "json") {
        out << jsonText(*explanation);
    } else if (options.format == "dot") {
        out << renderDot(*explanation, dotOptions);
    } else {
        // The log's text may hold anything: no control character of it reaches the terminal.
        out << escapeControls(renderText(*explanation));
    }
    if (!options.svgFile.empty()) {
        const std::string failure = renderSvg(renderDot(*explanation, dotOptions), options.svgFile);
        if (!failure.empty()) {
            err << "zynctl: " << failure << '\n';
            return kFailed;
        }
    }
    return kSucceeded;
}

int listCalls(const std::string& logFile, std::ostream& out, std::ostream& err) {
    const LogOnFile file = parseLogFile(logFile);
    if (!file.failure.empty()) {
        err << "zynctl: " << escapeControls(file.failure) << '\n';
        return kFailed;
    }
    if (file.log.calls.empty()) {
        err << "zynctl: " << escapeControls(logFile) << ": the log records no native-method call\n";
        return kFailed;
    }
    std::vector<CallSummary> summaries;
    summaries.reserve(file.log.calls.size());
    // Each column as wide as its longest entry.
    std::size_t methodWidth = std::string_view("method").size();
    std::size_t resultWidth = std::string_view("result").size();
    for (const LoggedCall& call : file.log.calls) {
        summaries.push_back(summarizeCall(file.log, call));
        methodWidth = std::max(methodWidth, summaries.back().method.size());
        resultWidth = std::max(resultWidth, summaries.back().result.size());
    }
    constexpr int kNumberWidth = 5;
    const auto method = static_cast<int>(methodWidth);
    const auto result = static_cast<int>(resultWidth);
    out << std::right << std::setw(kNumberWidth) << "call" << ' ' << std::setw(kNumberWidth) << "line" << ' '
        << std::left << std::setw(method) << "method" << ' ' << std::setw(result) << "result"
        << " trigger program\n";
    for (std::size_t k = 0; k < summaries.size(); ++k) {
        const LoggedCall& call = file.log.calls[k];
        const CallSummary& summary = summaries[k];
        out << std::right << std::setw(kNumberWidth) << call.number << ' ' << std::setw(kNumberWidth) << call.firstLine
            << ' ' << std::left << std::setw(method) << summary.method << ' ' << std::setw(result) << summary.result
            << ' ' << (summary.program.empty() ? "none" : summary.program) << '\n';
    }
    const LogVerdict verdict = judgeLog(file.log, summaries);
    out << "verdict: " << countsLine(verdict) << "; " << verdict.link << '\n';
    return kSucceeded;
}

}  // namespace zynctl
