// The answer to a "requests" control command, written a piece at a time as
// the control socket drains, so that a long history never holds the loop
// that serves the module client, and never sits in memory whole.
//
// The answer is one line: {"ok":true,"requests":[...],"more":M,"last":N}.
// It lists the requests numbered above "after", oldest first, up to the
// limit, and no request that arrived after the command; "last" is the number
// of the last one listed (after, when none), and "more" is true when the
// limit cut the list short: ask again with "after" set to "last".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "zynsim/model/module_model.h"

namespace zynsim {

class RequestsAnswer {
public:
    static constexpr std::uint64_t kDefaultLimit = 10000;
    static constexpr std::uint64_t kMaxLimit = ModuleModel::kHistoryLimit;
    // Requests described per piece: a few milliseconds of work at most.
    static constexpr std::size_t kRequestsPerPiece = 256;

    // newest: the number of the newest request when the command came.
    RequestsAnswer(std::uint64_t after, std::uint64_t limit, std::uint64_t newest);

    // Appends the next piece of the answer to out; true once the whole
    // answer, its line end included, has been written. Requests that left
    // the history meanwhile are passed over; after a reset the list ends.
    bool writeNext(const ModuleModel& model, std::string& out);

private:
    void finish(std::string& out) const;

    std::uint64_t next_;  // the number of the next request to list
    std::uint64_t left_;  // how many more the limit allows
    std::uint64_t newest_;
    std::uint64_t lastListed_;
    bool started_ = false;
    bool listedAny_ = false;
    bool more_ = false;
};

}  // namespace zynsim
