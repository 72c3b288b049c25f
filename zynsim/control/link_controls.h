// What the control interface can do to the link between the driver and the
// module: the server's side of the fault injection.
#pragma once

#include <cstdint>

namespace zynsim {

class LinkControls {
public:
    virtual ~LinkControls() = default;

    // While on, connections to the module socket are refused.
    virtual void refuseConnections(bool on) = 0;
    virtual bool refusingConnections() const = 0;
    // Closes the connected client's link; false when none was connected.
    virtual bool dropConnection() = 0;
    // Closes the link once it has carried this many more requests (at least 1).
    virtual void dropAfterRequests(std::uint64_t requests) = 0;
    virtual bool clientConnected() const = 0;
    // All link faults off.
    virtual void clearLinkFaults() = 0;
};

}  // namespace zynsim
