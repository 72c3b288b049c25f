// A recording stand-in for the D2XX library, linked into the C++ tests in
// place of libftd2xx.so (on Windows it is itself an FTD2XX.dll, which exports
// the seven calls by ordinal only, as the driver binds them). It offers
// FT_SetLatencyTimer where the program can find it by name: on Linux when the
// test program exports its symbols, on Windows in the FTD2XX.dll that
// exports it by name. It records every call with its arguments and bytes,
// can fail any call with a chosen status, and hands what the driver writes to
// an attached peer (for example the simulated module), whose answers the next
// reads deliver.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "d2xx/d2xx.h"

#if defined(_WIN32) && defined(D2XX_DOUBLE_BUILDING)
#define D2XX_DOUBLE_API __declspec(dllexport)
#elif defined(_WIN32)
#define D2XX_DOUBLE_API __declspec(dllimport)
#else
#define D2XX_DOUBLE_API
#endif

namespace d2xx_double {

enum class Function { listDevices, open, setTimeouts, purge, write, read, close, setLatencyTimer };

struct Call {
    Function function;
    // Scalar arguments in call order: list {flags}; open {index};
    // setTimeouts {read ms, write ms}; purge {mask}; write and read {count};
    // close {}; setLatencyTimer {ms}. Handles are not recorded.
    std::vector<std::uint64_t> arguments;
    std::vector<std::uint8_t> bytes;  // write: bytes sent; read: bytes delivered
};

// Whatever sits at the other end of the cable.
class Peer {
public:
    virtual ~Peer() = default;
    virtual void receive(std::span<const std::uint8_t> bytes) = 0;
    // Moves up to out.size() pending reply bytes into out; returns how many.
    virtual std::size_t deliver(std::span<std::uint8_t> out) = 0;
    virtual void discardPending() = 0;
};

// One device attached, every call succeeds, no peer, nothing queued or recorded.
D2XX_DOUBLE_API void reset();
D2XX_DOUBLE_API void setDeviceCount(std::uint32_t count);
D2XX_DOUBLE_API void attachPeer(Peer* peer);  // nullptr detaches
// Bytes the next reads deliver before anything the peer answers.
D2XX_DOUBLE_API void queueReply(std::span<const std::uint8_t> bytes);
// The occurrence-th call of function from now on (0 = the next one) returns
// status without doing its work. It is recorded all the same.
D2XX_DOUBLE_API void failCall(Function function, FT_STATUS status, int occurrence = 0);
// Arms a write of the next run to fail: the one fromEnd places before the end
// (1 = the last), for a run that makes writeCount writes, as an earlier run
// of the same program counted them with callsOf(Function::write).
D2XX_DOUBLE_API void failWriteFromEnd(std::size_t writeCount, std::size_t fromEnd, FT_STATUS status = FT_IO_ERROR);
// The next write reports shortBy bytes fewer than it was given.
D2XX_DOUBLE_API void shortenNextWrite(std::uint32_t shortBy);

// The record itself: a later call, or clearCalls, changes what it holds.
D2XX_DOUBLE_API const std::vector<Call>& calls();
// The calls recorded so far, which the record then forgets: a copy to keep
// while more calls are made.
D2XX_DOUBLE_API std::vector<Call> takeCalls();
D2XX_DOUBLE_API std::vector<Call> callsOf(Function function);
D2XX_DOUBLE_API void clearCalls();
// True while a handle handed out by FT_Open has not been closed.
D2XX_DOUBLE_API bool deviceOpen();

}  // namespace d2xx_double
