#include "tests/support/d2xx/d2xx_double.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <memory>
#include <set>
#include <stdexcept>
#include <utility>

namespace d2xx_double {
namespace {

struct ScriptedFailure {
    Function function;
    FT_STATUS status;
    int callsToSkip;
};

// An open device is the address of one of these; they are never freed, so a
// handle once closed is never handed out again.
struct DeviceToken {
    int index;
};

struct State {
    std::uint32_t deviceCount = 1;
    Peer* peer = nullptr;
    std::deque<std::uint8_t> queued;
    std::vector<ScriptedFailure> failures;
    std::uint32_t nextWriteShortBy = 0;
    std::vector<Call> calls;
    std::set<FT_HANDLE> openHandles;
};

State& state() {
    static State instance;
    return instance;
}

std::vector<std::unique_ptr<DeviceToken>>& tokens() {
    static std::vector<std::unique_ptr<DeviceToken>> all;
    return all;
}

Call& record(Function function, std::vector<std::uint64_t> arguments) {
    return state().calls.emplace_back(Call{function, std::move(arguments), {}});
}

// The scripted status for this call of function, or FT_OK when none is due.
FT_STATUS scriptedStatus(Function function) {
    auto& failures = state().failures;
    FT_STATUS status = FT_OK;
    for (auto it = failures.begin(); it != failures.end();) {
        if (it->function != function) {
            ++it;
        } else if (it->callsToSkip == 0) {
            if (status == FT_OK) {
                status = it->status;
            }
            it = failures.erase(it);
        } else {
            --it->callsToSkip;
            ++it;
        }
    }
    return status;
}

bool isOpen(FT_HANDLE handle) {
    return state().openHandles.contains(handle);
}

}  // namespace

void reset() {
    state() = State{};
}

void setDeviceCount(std::uint32_t count) {
    state().deviceCount = count;
}

void attachPeer(Peer* peer) {
    state().peer = peer;
}

void queueReply(std::span<const std::uint8_t> bytes) {
    state().queued.insert(state().queued.end(), bytes.begin(), bytes.end());
}

void failCall(Function function, FT_STATUS status, int occurrence) {
    state().failures.push_back(ScriptedFailure{function, status, std::max(occurrence, 0)});
}

void failWriteFromEnd(std::size_t writeCount, std::size_t fromEnd, FT_STATUS status) {
    if (fromEnd == 0 || fromEnd > writeCount) {
        throw std::out_of_range("no such write in the run");
    }
    failCall(Function::write, status, static_cast<int>(writeCount - fromEnd));
}

void shortenNextWrite(std::uint32_t shortBy) {
    state().nextWriteShortBy = shortBy;
}

const std::vector<Call>& calls() {
    return state().calls;
}

// A copy, so that the record keeps its room for the calls to come.
std::vector<Call> takeCalls() {
    std::vector<Call> taken = state().calls;
    state().calls.clear();
    return taken;
}

std::vector<Call> callsOf(Function function) {
    std::vector<Call> selected;
    std::ranges::copy_if(state().calls, std::back_inserter(selected),
                         [function](const Call& call) { return call.function == function; });
    return selected;
}

void clearCalls() {
    state().calls.clear();
}

bool deviceOpen() {
    return !state().openHandles.empty();
}

}  // namespace d2xx_double

using d2xx_double::Function;

extern "C" {

FT_STATUS D2XX_CALL FT_ListDevices(void* arg1, void* /*arg2*/, uint32_t flags) {
    d2xx_double::record(Function::listDevices, {flags});
    if (const FT_STATUS status = d2xx_double::scriptedStatus(Function::listDevices); status != FT_OK) {
        return status;
    }
    if (flags != FT_LIST_NUMBER_ONLY || arg1 == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    *static_cast<uint32_t*>(arg1) = d2xx_double::state().deviceCount;
    return FT_OK;
}

FT_STATUS D2XX_CALL FT_Open(int deviceIndex, FT_HANDLE* handle) {
    d2xx_double::record(Function::open, {static_cast<std::uint64_t>(static_cast<std::int64_t>(deviceIndex))});
    if (const FT_STATUS status = d2xx_double::scriptedStatus(Function::open); status != FT_OK) {
        return status;
    }
    if (handle == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    if (deviceIndex < 0 || static_cast<std::uint32_t>(deviceIndex) >= d2xx_double::state().deviceCount) {
        return FT_DEVICE_NOT_FOUND;
    }
    auto& token = d2xx_double::tokens().emplace_back(std::make_unique<d2xx_double::DeviceToken>());
    token->index = deviceIndex;
    *handle = token.get();
    d2xx_double::state().openHandles.insert(*handle);
    return FT_OK;
}

FT_STATUS D2XX_CALL FT_SetLatencyTimer(FT_HANDLE handle, UCHAR milliseconds) {
    d2xx_double::record(Function::setLatencyTimer, {milliseconds});
    if (const FT_STATUS status = d2xx_double::scriptedStatus(Function::setLatencyTimer); status != FT_OK) {
        return status;
    }
    return d2xx_double::isOpen(handle) ? FT_OK : FT_INVALID_HANDLE;
}

FT_STATUS D2XX_CALL FT_SetTimeouts(FT_HANDLE handle, uint32_t readTimeoutMs, uint32_t writeTimeoutMs) {
    d2xx_double::record(Function::setTimeouts, {readTimeoutMs, writeTimeoutMs});
    if (const FT_STATUS status = d2xx_double::scriptedStatus(Function::setTimeouts); status != FT_OK) {
        return status;
    }
    return d2xx_double::isOpen(handle) ? FT_OK : FT_INVALID_HANDLE;
}

FT_STATUS D2XX_CALL FT_Purge(FT_HANDLE handle, uint32_t mask) {
    d2xx_double::record(Function::purge, {mask});
    if (const FT_STATUS status = d2xx_double::scriptedStatus(Function::purge); status != FT_OK) {
        return status;
    }
    if (!d2xx_double::isOpen(handle)) {
        return FT_INVALID_HANDLE;
    }
    if ((mask & FT_PURGE_RX) != 0) {
        d2xx_double::state().queued.clear();
        if (d2xx_double::state().peer != nullptr) {
            d2xx_double::state().peer->discardPending();
        }
    }
    return FT_OK;
}

FT_STATUS D2XX_CALL FT_Write(FT_HANDLE handle, void* buffer, uint32_t bytesToWrite, uint32_t* bytesWritten) {
    // The recorded bytes are all the driver handed over, also when the write
    // is shortened: the tests compare them with the request it built.
    auto& call = d2xx_double::record(Function::write, {bytesToWrite});
    if (buffer != nullptr) {
        const auto* bytes = static_cast<const std::uint8_t*>(buffer);
        call.bytes.assign(bytes, bytes + bytesToWrite);
    }
    if (bytesWritten != nullptr) {
        *bytesWritten = 0;
    }
    if (const FT_STATUS status = d2xx_double::scriptedStatus(Function::write); status != FT_OK) {
        return status;
    }
    if (!d2xx_double::isOpen(handle)) {
        return FT_INVALID_HANDLE;
    }
    if (buffer == nullptr || bytesWritten == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    auto& shortBy = d2xx_double::state().nextWriteShortBy;
    const std::uint32_t written = bytesToWrite - std::min(shortBy, bytesToWrite);
    shortBy = 0;
    if (d2xx_double::state().peer != nullptr) {
        d2xx_double::state().peer->receive(std::span<const std::uint8_t>(call.bytes).first(written));
    }
    *bytesWritten = written;
    return FT_OK;
}

FT_STATUS D2XX_CALL FT_Read(FT_HANDLE handle, void* buffer, uint32_t bytesToRead, uint32_t* bytesReturned) {
    auto& call = d2xx_double::record(Function::read, {bytesToRead});
    if (bytesReturned != nullptr) {
        *bytesReturned = 0;
    }
    if (const FT_STATUS status = d2xx_double::scriptedStatus(Function::read); status != FT_OK) {
        return status;
    }
    if (!d2xx_double::isOpen(handle)) {
        return FT_INVALID_HANDLE;
    }
    if (buffer == nullptr || bytesReturned == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    std::span<std::uint8_t> out(static_cast<std::uint8_t*>(buffer), bytesToRead);
    auto& queued = d2xx_double::state().queued;
    const std::size_t fromQueue = std::min(queued.size(), out.size());
    std::copy_n(queued.begin(), fromQueue, out.begin());
    queued.erase(queued.begin(), queued.begin() + static_cast<std::ptrdiff_t>(fromQueue));
    std::size_t delivered = fromQueue;
    if (d2xx_double::state().peer != nullptr && delivered < out.size()) {
        delivered += d2xx_double::state().peer->deliver(out.subspan(delivered));
    }
    call.bytes.assign(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(delivered));
    *bytesReturned = static_cast<uint32_t>(delivered);
    return FT_OK;
}

FT_STATUS D2XX_CALL FT_Close(FT_HANDLE handle) {
    d2xx_double::record(Function::close, {});
    if (const FT_STATUS status = d2xx_double::scriptedStatus(Function::close); status != FT_OK) {
        return status;
    }
    return d2xx_double::state().openHandles.erase(handle) == 1 ? FT_OK : FT_INVALID_HANDLE;
}

}  // extern "C"
