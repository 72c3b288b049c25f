#include "tools/zynctl/explain_command.h"

#include <fstream>
#include <sstream>

#include "tools/zynctl/explanation.h"
#include "tools/zynctl/graphviz.h"

namespace zynctl {
namespace {

constexpr int kSucceeded = 0;
constexpr int kFailed = 1;

std::optional<Json> fromLog(const ExplainOptions& options, std::ostream& err) {
    std::ifstream file(options.logFile, std::ios::binary);
    if (!file) {
        err << "zynctl: cannot open the log " << options.logFile << '\n';
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    const ParsedLog log = parseLog(text.str());
    if (log.recognisedLines == 0) {
        err << "zynctl: " << options.logFile << " is not a Vantrel log: none of its " << log.lines
            << " lines is a line the library writes\n";
        return std::nullopt;
    }
    const CallChoice choice = chooseCall(log, options.call);
    if (choice.call == nullptr) {
        err << "zynctl: " << options.logFile << ": " << choice.error << '\n';
        return std::nullopt;
    }
    return explainLogCall(log, *choice.call, options.logFile);
}

}  // namespace

int explain(const ExplainOptions& options, std::ostream& out, std::ostream& err) {
    std::optional<Json> explanation;
    if (options.logFile.empty()) {
        const ModuleReading reading = readModule();
        if (!reading.failure.empty()) {
            err << "zynctl: " << reading.failure << '\n';
            return kFailed;
        }
        explanation = explainModule(reading);
    } else {
        explanation = fromLog(options, err);
        if (!explanation) {
            return kFailed;
        }
    }
    if (options.format == "json") {
        out << jsonText(*explanation);
    } else if (options.format == "dot") {
        out << renderDot(*explanation);
    } else {
        out << renderText(*explanation);
    }
    if (!options.svgFile.empty()) {
        const std::string failure = renderSvg(renderDot(*explanation), options.svgFile);
        if (!failure.empty()) {
            err << "zynctl: " << failure << '\n';
            return kFailed;
        }
    }
    return kSucceeded;
}

}  // namespace zynctl
