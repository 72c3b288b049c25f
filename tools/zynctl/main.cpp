// zynctl: reads the trigger program back from a ZYN module, the simulated
// module or a Vantrel.log and explains it; runs the bench commands.
#include <CLI/CLI.hpp>

#include <iostream>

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
    "  zynctl explain --log Vantrel.log   the last trigger program of a log\n"
    "  zynctl report --log Vantrel.log -o report.html\n"
    "                                     a log's calls and programs as one HTML page\n"
    "  zynctl info                        serial number, revisions, timers, counters\n"
    "  zynctl clocking 500000             set up the CAN bit clocking\n"
    "  zynctl start --lin                 start the LIN trigger state machine\n";

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{kDescription, "zynctl"};
    app.require_subcommand(1);

    zynctl::ExplainOptions explainOptions;
    auto* explain = app.add_subcommand(
        "explain",
        "Read the trigger registers back (only reads, never writes) and explain the CAN and LIN "
        "programs: states, phrases with their conditions and actions, bus and trigger-output "
        "settings. Values no program of this system writes are listed with register, instance "
        "and value; comparators no evaluator refers to are listed as left over.");
    auto* logOption =
        explain
            ->add_option("--log", explainOptions.logFile,
                         "Explain from a Vantrel.log instead of the module: replay the register "
                         "writes of one native-method call (calls begin at an \"Entering \" or a "
                         "connect line). A log cannot show the bus clocking the driver writes.")
            ->type_name("FILE");
    explain
        ->add_option("--call", explainOptions.call,
                     "With --log: the call to explain, numbered from 1 in file order "
                     "(default: the last call of a trigger method)")
        ->type_name("N")
        ->check(CLI::PositiveNumber)
        ->needs(logOption);
    explain
        ->add_option("--format", explainOptions.format,
                     "text (default); json, a stable structure: source, notes, and can and lin (null "
                     "when absent), each with bus, running, states, phrases (conditions, actions, "
                     "nextState), unmapped, leftovers and unknown; or dot, a Graphviz graph")
        ->check(CLI::IsMember({"text", "json", "dot"}));
    explain
        ->add_option("--svg", explainOptions.svgFile,
                     "Also draw the program as SVG into FILE with Graphviz (Debian package graphviz)")
        ->type_name("FILE");

    zynctl::ReportOptions reportOptions;
    auto* report = app.add_subcommand(
        "report",
        "Turn a Vantrel.log into one self-contained HTML page: every call with its result and driver "
        "statuses, and each trigger program explained and drawn (by Graphviz, when installed)");
    report->add_option("--log", reportOptions.logFile, "The log to read")->type_name("FILE")->required();
    report->add_option("-o,--output", reportOptions.pageFile, "The page to write (replaced only when complete)")
        ->type_name("PAGE.html")
        ->required();

    auto* info = app.add_subcommand("info", "Show the module's serial number, revisions, timers and counters");

    std::uint32_t bitRate = 0;
    auto* clocking = app.add_subcommand(
        "clocking", "Set up the CAN bus clocking for RATE bit/s; print the actual rate and quanta per bit");
    clocking->add_option("RATE", bitRate, "Requested bit rate in bit/s (the driver clamps it to 1000..1000000)")
        ->required();

    bool startLin = false;
    auto* start = app.add_subcommand("start", "Start (restart) the CAN trigger state machine, or with --lin the LIN one");
    start->add_flag("--lin", startLin, "The LIN trigger state machine");
    bool stopLin = false;
    auto* stop = app.add_subcommand("stop", "Stop the CAN trigger state machine, or with --lin the LIN one");
    stop->add_flag("--lin", stopLin, "The LIN trigger state machine");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int printed = app.exit(error);  // prints the help, or the error
        return printed == 0 ? 0 : kUsageError;
    }

    try {
        if (explain->parsed()) {
            return zynctl::explain(explainOptions, std::cout, std::cerr);
        }
        if (report->parsed()) {
            return zynctl::writeReport(reportOptions, std::cout, std::cerr);
        }
        if (info->parsed()) {
            return zynctl::showInfo(std::cout, std::cerr);
        }
        if (clocking->parsed()) {
            return zynctl::setUpClocking(bitRate, std::cout, std::cerr);
        }
        if (start->parsed()) {
            return zynctl::runControl(startLin, true, std::cout, std::cerr);
        }
        return zynctl::runControl(stopLin, false, std::cout, std::cerr);
    } catch (const std::exception& error) {
        // Out of memory on a huge log, or a fault of zynctl's own: said, not a crash.
        std::cerr << "zynctl: " << error.what() << '\n';
        return kFailed;
    }
}
