// The simulated ZYN module: takes the driver's byte stream, applies write
// requests to its register space and answers read requests with the echo and
// the aligned data words, as the module does on the USB link.
//
// Writes into the read-only region (below 0x400000) are taken off the link
// and ignored. Reads are answered wherever they start; the snapshot flag is
// echoed and selects nothing, since the read-outs are computed at each read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <vector>

#include "zynsim/model/faults.h"
#include "zynsim/model/register_space.h"
#include "zynsim/model/request.h"
#include "zynsim/model/request_decoder.h"

namespace zynsim {

class ModuleModel {
public:
    // A monotonic clock in microseconds; the timers count from its reading
    // at power-on.
    using MicrosecondClock = std::function<std::uint64_t()>;

    // The most recent requests kept in the history; older ones are dropped.
    static constexpr std::size_t kHistoryLimit = 100000;

    ModuleModel();
    explicit ModuleModel(MicrosecondClock clock);

    // Decodes bytes (any piece of the stream) and appends the replies of the
    // reads they complete to reply.
    void receive(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& reply);
    // The same, stopping right after the requestLimit-th completed request;
    // returns how many bytes it took.
    std::size_t receive(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& reply,
                        std::uint64_t requestLimit);

    // The field [address, address + width) as a read sees it, live read-outs
    // included; width 1 to 64, else std::invalid_argument.
    std::uint64_t peek(std::uint32_t address, std::uint32_t width) const;
    // Sets a field directly, read-only region included (the live read-outs
    // still show their own values). std::invalid_argument for a width outside
    // 1 to 64 or a value wider than the field.
    void poke(std::uint32_t address, std::uint32_t width, std::uint64_t value);

    const std::deque<Request>& requests() const { return history_; }
    // When requests()[index] arrived, in microseconds since power-on, and
    // its number: requests count from 1 at power-on, and forgetting or
    // dropping them from the history does not renumber the others.
    std::uint64_t requestTime(std::size_t index) const { return historyTimes_[index]; }
    // What the read requests()[index] returned: its first 64 bits, the
    // aligned word at the lowest bits; 0 for a write.
    std::uint64_t requestReturned(std::size_t index) const { return historyReturned_[index]; }
    std::uint64_t requestNumber(std::size_t index) const { return requestsDecoded_ - history_.size() + 1 + index; }
    void clearRequests() {
        history_.clear();
        historyTimes_.clear();
        historyReturned_.clear();
    }
    std::uint64_t requestsDecoded() const { return requestsDecoded_; }
    std::uint64_t repliesSent() const { return repliesSent_; }
    std::uint64_t bytesSkipped() const { return decoder_.bytesSkipped(); }

    // A new link: a request begun on the old one is forgotten.
    void discardPartialRequest() { decoder_.discardPartial(); }

    // Power-on: register space, counters and timers, history and faults.
    void reset();

    Faults& faults() { return faults_; }

private:
    void handleRequest(std::vector<std::uint8_t>& reply);
    void applyWrite(const Request& request, std::span<const std::uint16_t> words);
    void answerRead(const Request& request, std::vector<std::uint8_t>& reply);
    std::uint16_t wordAt(std::uint32_t index) const;
    std::uint64_t liveValue(std::uint32_t registerIndex) const;
    void record(const Request& request);

    MicrosecondClock clock_;
    std::uint64_t powerOnAt_ = 0;
    RegisterSpace space_;
    RequestDecoder decoder_;
    Faults faults_;
    std::deque<Request> history_;
    std::deque<std::uint64_t> historyTimes_;
    std::deque<std::uint64_t> historyReturned_;
    std::uint64_t requestsDecoded_ = 0;
    std::uint64_t repliesSent_ = 0;
};

}  // namespace zynsim
