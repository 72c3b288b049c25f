// zynctl report on large logs: the demo's log repeated to the size given
// (1 MB and 100 MB), parsed, explained call by call and turned into the page,
// with Graphviz drawing the few distinct programs as zynctl does.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tools/zynctl/html_page.h"
#include "tools/zynctl/log_report.h"

namespace {

std::string logOfSize(std::size_t bytes) {
    std::ifstream file(ZYNCTL_DEMO_LOG, std::ios::binary);
    std::ostringstream demo;
    demo << file.rdbuf();
    const std::string once = demo.str();
    std::string log;
    if (once.empty()) {
        return log;
    }
    log.reserve(bytes + once.size());
    while (log.size() < bytes) {
        log += once;
    }
    return log;
}

void reportOfLog(benchmark::State& state) {
    const std::size_t megabytes = static_cast<std::size_t>(state.range(0));
    const std::string log = logOfSize(megabytes << 20);
    if (log.empty()) {
        state.SkipWithError("the demo's log is missing");
        return;
    }
    std::size_t pageBytes = 0;
    std::size_t calls = 0;
    for (auto _ : state) {
        const zynctl::ReportBuild build =
            zynctl::buildLogReport(log, {"Vantrel.log", log.size(), "now"}, zynctl::drawSvg);
        const std::string page = zynctl::renderReportPage(build.report);
        benchmark::DoNotOptimize(page.data());
        pageBytes = page.size();
        calls = build.report.calls.size();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(log.size()));
    state.counters["log_MB"] = static_cast<double>(log.size()) / (1 << 20);
    state.counters["page_MB"] = static_cast<double>(pageBytes) / (1 << 20);
    state.counters["calls"] = static_cast<double>(calls);
}
BENCHMARK(reportOfLog)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
