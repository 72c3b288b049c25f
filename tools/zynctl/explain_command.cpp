#include "tools/zynctl/explain_command.h"

#include <iomanip>

#include "tools/zynctl/call_summary.h"
#include "tools/zynctl/explanation.h"
#include "tools/zynctl/graphviz.h"
#include "tools/zynctl/log_file.h"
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

// The text parsed, or why it is no log.
LogOnFile parseLogText(std::string_view text, const std::string& name) {
    ParsedLog log = parseLog(text);
    if (log.recognisedLines == 0) {
        return {{}, name + " is not a Vantrel log: none of its " + std::to_string(log.lines) +
                        " lines is a line the library writes"};
    }
    return {std::move(log), {}};
}

LogOnFile parseLogFile(const std::string& path) {
    const LogFileText file = readLogFile(path);
    if (!file.failure.empty()) {
        return {{}, file.failure};
    }
    return parseLogText(file.text, path);
}

LogCallExplanation explainParsed(const ParsedLog& log, const std::string& name, std::optional<std::size_t> call) {
    const CallChoice choice = chooseCall(log, call);
    if (choice.call == nullptr) {
        return {std::nullopt, name + ": " + choice.error};
    }
    return {explainLogCall(log, *choice.call, name), {}};
}

}  // namespace

LogCallExplanation explainLogText(std::string_view logText, const std::string& name,
                                  std::optional<std::size_t> call) {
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
        LogCallExplanation explained =
            file.failure.empty() ? explainParsed(file.log, options.logFile, options.call)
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
    constexpr int kNumberWidth = 5;
    constexpr int kMethodWidth = 28;
    constexpr int kResultWidth = 16;
    out << std::right << std::setw(kNumberWidth) << "call" << ' ' << std::setw(kNumberWidth) << "line" << ' '
        << std::left << std::setw(kMethodWidth) << "method" << ' ' << std::setw(kResultWidth) << "result"
        << " trigger program\n";
    for (const LoggedCall& call : file.log.calls) {
        const CallSummary summary = summarizeCall(call);
        out << std::right << std::setw(kNumberWidth) << call.number << ' ' << std::setw(kNumberWidth)
            << call.firstLine << ' ' << std::left << std::setw(kMethodWidth) << summary.method << ' '
            << std::setw(kResultWidth) << summary.result << ' '
            << (summary.program.empty() ? "none" : summary.program) << '\n';
    }
    return kSucceeded;
}

}  // namespace zynctl
