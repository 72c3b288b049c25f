// The CAN bus clocking as far as a log shows it. The driver's clocking writes
// have no log lines, and a failed clocking leaves no trace; what the log does
// show is whether a clocking query came before a CAN program (each CAN
// program clocks the bus again at the rate of the last query, or at the
// library's default when there was none) and the synchronisation segment the
// bus setup derived from the quanta per bit the driver set up.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/zynctl/decode_support.h"
#include "tools/zynctl/log_replay.h"

namespace zynctl {

struct RateRange {
    std::uint32_t lowest;   // bit/s
    std::uint32_t highest;  // bit/s
};

// The rates the driver sets up with that many quanta per bit; nothing for a
// count it never gives.
std::optional<RateRange> ratesWithQuanta(std::uint32_t quantaPerBit);

// The rate the library clocks the bus at before any clocking query.
std::uint32_t defaultBitRate();

struct LoggedClocking {
    enum class Source {
        libraryDefault,  // no clocking query before the call
        query,           // the rate of the query of queryCall
        maybeQuery,      // the default, unless queryCall was a query
    };
    Source source = Source::libraryDefault;
    std::size_t queryCall = 0;
    std::optional<std::uint32_t> syncSegment;  // as the call's bus setup wrote it
    std::vector<std::uint32_t> quanta;         // the quanta per bit that give it (0: a failed clocking)
};

// The clocking of a CAN trigger call's bus setup.
LoggedClocking clockingOfCall(const LoggedCall& call);

// The same as the JSON of an explanation's "clocking" and in words.
Json loggedClockingJson(const LoggedClocking& clocking);
std::string clockingWords(const LoggedClocking& clocking);

// For a clocking query: what the next CAN program's bus setup shows of the
// rate it set up; empty when no CAN program follows it.
std::string queryShownLater(const ParsedLog& log, const LoggedCall& query);

}  // namespace zynctl
