// zynctl: reads the trigger program back from a ZYN module, the simulated
// module or a Vantrel.log and explains it; lists a log's calls; runs the bench
// commands.
#include <CLI/CLI.hpp>

#include <charconv>
#include <functional>
#include <iostream>
#include <limits>
#include <vector>

#include "did_you_mean/command_line_hints.h"
#include "tools/zynctl/bench_commands.h"
#include "tools/zynctl/explain_command.h"
#include "tools/zynctl/report_command.h"

namespace {

constexpr int kFailed = 1;
constexpr int kUsageError = 2;

const char* const kDescription =
    "zynctl: explains the trigger program a ZYN module holds, or one that a\n"
    "Vantrel.log records, and runs the bench commands.\n"
    "\n"
    "It talks to the module through libZynlink.so and libftd2xx.so: over USB,\n"
    "or to the simulated module zynsim when ZYN_SIMULATOR names its socket.\n"
    "Exit status 0 on success, 1 on failure (with the reason on stderr), 2 for\n"
    "a command line it does not understand.\n"
    "\n"
    "  zynctl explain                     the module's program, in words\n"
    "  zynctl explain --format json       the same as a JSON document\n"
    "  zynctl explain --svg program.svg   also drawn by Graphviz\n"
    "  zynctl calls --log Vantrel.log     the calls a log records, one a line\n"
    "  zynctl explain --log Vantrel.log   the last trigger program of a log\n"
    "  zynctl report --log Vantrel.log -o report.html\n"
    "                                     a log's calls and programs as one HTML page\n"
    "  zynctl info                        serial number, revisions, timers, counters\n"
    "  zynctl clocking 500000             set up the CAN bit clocking\n"
    "  zynctl start --lin                 start the LIN trigger state machine\n";

// --call: a call number, a whole number of 1 or more.
std::string callNumberProblem(const std::string& text) {
    std::size_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc{} || end != text.data() + text.size() || number == 0) {
        return "the call number must be a whole number from 1 to " +
               std::to_string(std::numeric_limits<std::size_t>::max()) + ", not '" + text + "'";
    }
    return {};
}

zynctl::TriggerMachine machineNamed(bool lin) {
    return lin ? zynctl::TriggerMachine::lin : zynctl::TriggerMachine::can;
}

std::string fileNameProblem(const std::string& text) {
    return text.empty() ? std::string("needs a file name, not an empty one") : std::string();
}

// A command-line mistake, said with the zynctl: prefix of every message, with
// a hint for a mistyped command or option.
int usageError(const CLI::App& app, const CLI::ParseError& error) {
    const std::vector<std::string> extras = did_you_mean::unplacedArguments(app);
    const bool noCommand = app.get_subcommands().empty();
    if (noCommand && !extras.empty() && !extras.front().starts_with("-")) {
        std::cerr << "zynctl: unknown command '" << extras.front() << "'\n";
    } else {
        std::cerr << "zynctl: " << error.what() << '\n';
    }
    did_you_mean::writeHints(std::cerr, "zynctl", app);
    std::cerr << "Run 'zynctl --help' for more information.\n";
    return kUsageError;
}

// One command of the command line: its parsed subcommand and what it runs.
struct Command {
    CLI::App* app;
    std::function<int()> run;
};

// The checks every command's options share.
struct Checks {
    CLI::Validator callNumber{callNumberProblem, "N"};
    CLI::Validator fileName{fileNameProblem, "FILE"};
};

Command addExplain(CLI::App& app, const Checks& checks, zynctl::ExplainOptions& options) {
    auto* explain =
        app.add_subcommand("explain",
                           "Read the trigger registers back (only reads, never writes) and explain the CAN and LIN "
                           "programs: states, phrases with their conditions and actions, bus and trigger-output "
                           "settings. Values no program of this system writes are listed with register, instance "
                           "and value; comparators no evaluator refers to are listed as left over.");
    auto* logOption = explain
                          ->add_option("--log", options.logFile,
                                       "Explain from a Vantrel.log instead of the module: replay the register "
                                       "writes of one native-method call (calls begin at an \"Entering \" or a "
                                       "connect line; 'zynctl calls' lists them). A log cannot show the bus "
                                       "clocking the driver writes.")
                          ->type_name("FILE")
                          ->check(checks.fileName);
    explain
        ->add_option("--call", options.call,
                     "With --log: the call to explain, numbered from 1 in file order "
                     "(default: the last call of a trigger method)")
        ->type_name("N")
        ->check(checks.callNumber)
        ->needs(logOption);
    explain
        ->add_option("--format", options.format,
                     "text (default); json, a stable structure: source, notes, and can and lin (null "
                     "when absent), each with bus, running, states, phrases (conditions, actions, "
                     "nextState), unmapped, leftovers and unknown; or dot, a Graphviz graph")
        ->check(CLI::IsMember({"text", "json", "dot"}));
    explain
        ->add_option("--svg", options.svgFile,
                     "Also draw the program as SVG into FILE with Graphviz (Debian package graphviz)")
        ->type_name("FILE")
        ->check(checks.fileName);
    explain->add_flag("--all-slots", options.allSlots,
                      "In the picture, also draw the phrase slots no program filled (no condition, no "
                      "action, staying in their state)");
    return {explain, [&options] { return zynctl::explain(options, std::cout, std::cerr); }};
}

Command addCalls(CLI::App& app, const Checks& checks, std::string& logFile) {
    auto* calls = app.add_subcommand(
        "calls",
        "List the native-method calls a Vantrel.log records, one a line: its number for "
        "'explain --call N', its first line, the method, its result (or that the log cannot tell it), "
        "the trigger program it wrote; then a verdict line: how many failed, and the link");
    calls->add_option("--log", logFile, "The Vantrel.log")->type_name("FILE")->required()->check(checks.fileName);
    return {calls, [&logFile] { return zynctl::listCalls(logFile, std::cout, std::cerr); }};
}

Command addReport(CLI::App& app, const Checks& checks, zynctl::ReportOptions& options) {
    auto* report = app.add_subcommand(
        "report",
        "Turn a Vantrel.log into one self-contained HTML page: a verdict first (the failed calls and those "
        "the log cannot decide, the link over the session, what each driver status means, the state at the "
        "end of the log), then every call with its result and driver statuses, and each trigger program "
        "explained, and drawn (by Graphviz, when installed) when its call succeeded");
    report->add_option("--log", options.logFile, "The log to read")
        ->type_name("FILE")
        ->required()
        ->check(checks.fileName);
    report
        ->add_option("-o,--output", options.pageFile,
                     "The page to write: a new file, or a regular file of yours, replaced only when the page is "
                     "complete (anything else at the path is refused)")
        ->type_name("PAGE.html")
        ->required()
        ->check(checks.fileName);
    return {report, [&options] { return zynctl::writeReport(options, std::cout, std::cerr); }};
}

Command addInfo(CLI::App& app) {
    auto* info = app.add_subcommand("info", "Show the module's serial number, revisions, timers and counters");
    return {info, [] { return zynctl::showInfo(std::cout, std::cerr); }};
}

Command addClocking(CLI::App& app, std::uint32_t& bitRate) {
    auto* clocking = app.add_subcommand(
        "clocking", "Set up the CAN bus clocking for RATE bit/s; print the actual rate and quanta per bit");
    clocking->add_option("RATE", bitRate, "Requested bit rate in bit/s (the driver clamps it to 1000..1000000)")
        ->required();
    return {clocking, [&bitRate] { return zynctl::setUpClocking(bitRate, std::cout, std::cerr); }};
}

// start and stop: the CAN machine, or with --lin the LIN one.
Command addStart(CLI::App& app, bool& lin) {
    auto* start =
        app.add_subcommand("start", "Start (restart) the CAN trigger state machine, or with --lin the LIN one");
    start->add_flag("--lin", lin, "The LIN trigger state machine");
    return {start, [&lin] { return zynctl::startMachine(machineNamed(lin), std::cout, std::cerr); }};
}

Command addStop(CLI::App& app, bool& lin) {
    auto* stop = app.add_subcommand("stop", "Stop the CAN trigger state machine, or with --lin the LIN one");
    stop->add_flag("--lin", lin, "The LIN trigger state machine");
    return {stop, [&lin] { return zynctl::stopMachine(machineNamed(lin), std::cout, std::cerr); }};
}

int runCommandLine(int argc, char** argv) {
    CLI::App app{kDescription, "zynctl"};
    app.set_version_flag("--version", "zynctl " ZYN_VERSION);
    app.require_subcommand(1);
    const Checks checks;

    // What the command line fills in; the commands read it once it is parsed.
    zynctl::ExplainOptions explainOptions;
    std::string callsLog;
    zynctl::ReportOptions reportOptions;
    std::uint32_t bitRate = 0;
    bool startLin = false;
    bool stopLin = false;
    const std::vector<Command> commands{
        addExplain(app, checks, explainOptions),
        addCalls(app, checks, callsLog),
        addReport(app, checks, reportOptions),
        addInfo(app),
        addClocking(app, bitRate),
        addStart(app, startLin),
        addStop(app, stopLin),
    };

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {
        return app.exit(done);  // --help, --version
    } catch (const CLI::ParseError& error) {
        return usageError(app, error);
    }

    try {
        for (const Command& command : commands) {
            if (command.app->parsed()) {
                return command.run();
            }
        }
        return kUsageError;  // require_subcommand(1) leaves no other way
    } catch (const std::exception& error) {
        // Out of memory on a huge log, or a fault of zynctl's own: said, not a crash.
        std::cerr << "zynctl: " << error.what() << '\n';
        return kFailed;
    }
}

}  // namespace

// What the commands do not catch, setting up the command line included,
// ends zynctl with its message instead of an abort.
int main(int argc, char** argv) {
    try {
        return runCommandLine(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "zynctl: " << error.what() << '\n';
        return kFailed;
    }
}
