#include "tools/zynctl/logged_clocking.h"

#include <algorithm>
#include <map>

#include "module_map/bus_timing.h"
#include "module_map/registers.h"
#include "tools/zynctl/call_shapes.h"
#include "tools/zynctl/register_catalog.h"
#include "zynlink/bus_clocking.h"

namespace zynctl {
namespace {

// The library asks the driver for 0 bit/s until a clocking query has set a
// rate; the driver takes that as its lowest rate.
constexpr std::uint32_t kRateAskedBeforeAnyQuery = 0;
// The quanta of a clocking the driver could not set up.
constexpr std::uint32_t kFailedClocking = 0;

// Every rate the driver can set up, by its quanta per bit.
const std::map<std::uint32_t, RateRange>& ratesByQuanta() {
    static const std::map<std::uint32_t, RateRange> rates = [] {
        std::map<std::uint32_t, RateRange> found;
        for (std::uint32_t rate = zynlink::kMinimumBitRate; rate <= zynlink::kMaximumBitRate; ++rate) {
            const zynlink::BusClocking clocking = zynlink::computeBusClocking(rate);
            const auto [range, added] =
                found.try_emplace(clocking.quantaPerBit, RateRange{clocking.actualBitRate, clocking.actualBitRate});
            if (!added) {
                range->second.lowest = std::min(range->second.lowest, clocking.actualBitRate);
                range->second.highest = std::max(range->second.highest, clocking.actualBitRate);
            }
        }
        return found;
    }();
    return rates;
}

std::optional<std::uint32_t> loggedSyncSegment(const LoggedCall& call) {
    const std::uint32_t address = registerField(module_map::reg::CanProtocolTimingSyncSeg, 0).address;
    std::optional<std::uint32_t> segment;
    for (const LoggedWrite& write : call.writes) {
        if (write.address == address) {
            segment = write.value;
        }
    }
    return segment;
}

std::vector<std::uint32_t> quantaGiving(std::uint32_t segment) {
    std::vector<std::uint32_t> quanta;
    const auto gives = [segment](std::uint32_t count) {
        return module_map::bus_timing::syncSegmentFromQuanta(static_cast<std::int32_t>(count)) ==
               static_cast<std::int32_t>(segment);
    };
    for (const auto& [count, range] : ratesByQuanta()) {
        if (gives(count)) {
            quanta.push_back(count);
        }
    }
    if (gives(kFailedClocking)) {
        quanta.push_back(kFailedClocking);
    }
    return quanta;
}

std::string rangeWords(const RateRange& range) {
    return range.lowest == range.highest
               ? std::to_string(range.lowest) + " bit/s"
               : std::to_string(range.lowest) + " to " + std::to_string(range.highest) + " bit/s";
}

// "the logged sync segment 2 shows 40 quanta per bit: a rate of 250500 to 500500 bit/s"
std::string segmentWords(const LoggedClocking& clocking) {
    if (!clocking.syncSegment) {
        return {};
    }
    std::string text = "the logged sync segment " + std::to_string(*clocking.syncSegment);
    std::string shown;
    for (const std::uint32_t quanta : clocking.quanta) {
        std::string one;
        if (quanta == kFailedClocking) {
            one = "a failed clocking (0 quanta)";
        } else {
            one = std::to_string(quanta) + " quanta per bit, a rate of " + rangeWords(*ratesWithQuanta(quanta));
        }
        shown += (shown.empty() ? "" : ", or ") + one;
    }
    return text + (shown.empty() ? " fits no clocking the driver sets up" : " shows " + shown);
}

}  // namespace

std::optional<RateRange> ratesWithQuanta(std::uint32_t quantaPerBit) {
    const auto found = ratesByQuanta().find(quantaPerBit);
    return found == ratesByQuanta().end() ? std::nullopt : std::optional<RateRange>(found->second);
}

std::uint32_t defaultBitRate() {
    return zynlink::computeBusClocking(kRateAskedBeforeAnyQuery).actualBitRate;
}

LoggedClocking clockingOfCall(const LoggedCall& call) {
    LoggedClocking clocking;
    if (call.queryBefore != 0) {
        clocking.source = LoggedClocking::Source::query;
        clocking.queryCall = call.queryBefore;
    } else if (call.possibleQueryBefore != 0) {
        clocking.source = LoggedClocking::Source::maybeQuery;
        clocking.queryCall = call.possibleQueryBefore;
    }
    clocking.syncSegment = loggedSyncSegment(call);
    if (clocking.syncSegment) {
        clocking.quanta = quantaGiving(*clocking.syncSegment);
    }
    return clocking;
}

Json loggedClockingJson(const LoggedClocking& clocking) {
    const char* source = clocking.source == LoggedClocking::Source::libraryDefault ? "libraryDefault"
                         : clocking.source == LoggedClocking::Source::query        ? "query"
                                                                                   : "maybeQuery";
    Json json{{"logged", false},
              {"source", source},
              {"queryCall", clocking.queryCall == 0 ? Json() : Json(clocking.queryCall)},
              {"syncSegment", clocking.syncSegment ? Json(*clocking.syncSegment) : Json()},
              {"quantaPerBit", clocking.quanta},
              {"words", clockingWords(clocking)}};
    if (clocking.source != LoggedClocking::Source::query) {
        json["defaultBitRate"] = defaultBitRate();
    }
    return json;
}

std::string clockingWords(const LoggedClocking& clocking) {
    const std::string segment = segmentWords(clocking);
    const std::string rate = std::to_string(defaultBitRate()) + " bit/s";
    switch (clocking.source) {
        case LoggedClocking::Source::query:
            return "not logged; the rate of the clocking query of call " + std::to_string(clocking.queryCall) +
                   ", which the log does not record" + (segment.empty() ? "" : "; " + segment);
        case LoggedClocking::Source::maybeQuery:
            return "not logged; the library's default of " + rate + ", unless call " +
                   std::to_string(clocking.queryCall) + " was a clocking query (its rate is not logged)" +
                   (segment.empty() ? "" : "; " + segment);
        case LoggedClocking::Source::libraryDefault:
            break;
    }
    const std::uint32_t defaultQuanta = zynlink::computeBusClocking(kRateAskedBeforeAnyQuery).quantaPerBit;
    std::string text =
        "not logged; no clocking query comes before this call in the log, so the library clocked "
        "the bus at its default of " +
        rate + " (" + std::to_string(defaultQuanta) + " quanta per bit)";
    if (clocking.syncSegment) {
        const auto shows = [&clocking](std::uint32_t quanta) {
            return std::find(clocking.quanta.begin(), clocking.quanta.end(), quanta) != clocking.quanta.end();
        };
        if (shows(defaultQuanta)) {
            text += "; the logged sync segment " + std::to_string(*clocking.syncSegment) + " agrees";
        } else if (shows(kFailedClocking)) {
            text += "; the logged sync segment " + std::to_string(*clocking.syncSegment) +
                    " shows that this clocking failed (0 quanta per bit)";
        } else if (clocking.quanta.empty()) {
            text += "; but " + segment;
        } else {
            text += "; but " + segment +
                    ", which does not fit that rate: the log may not begin where the library "
                    "was loaded";
        }
    }
    return text;
}

std::string queryShownLater(const ParsedLog& log, const LoggedCall& query) {
    // Call numbers count from 1: the call after the query is at its number.
    for (std::size_t next = query.number; next < log.calls.size(); ++next) {
        const LoggedCall& after = log.calls[next];
        if (clockingQuery(after)) {
            return {};
        }
        const std::optional<std::uint32_t> segment = loggedSyncSegment(after);
        if (after.entered && segment) {
            LoggedClocking shown;
            shown.syncSegment = segment;
            shown.quanta = quantaGiving(*segment);
            return "the bus setup of call " + std::to_string(after.number) +
                   " clocks at the rate this query set up: " + segmentWords(shown);
        }
    }
    return {};
}

}  // namespace zynctl
