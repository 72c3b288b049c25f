// A listening socket of zynsim's, whichever kind it is: a Unix-domain
// socket at a path or a loopback TCP port.
#pragma once

#include <string>

#include "zynsim/server/socket_io.h"

namespace zynsim {

class Listener {
public:
    Listener() = default;
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    virtual ~Listener() = default;

    // Where it listens, for messages: a path, or 127.0.0.1:PORT.
    virtual std::string place() const = 0;
    virtual bool listening() const = 0;
    virtual SocketId socket() const = 0;
    // Stops listening, so that connecting clients are refused; resume()
    // listens again at the same place (throws SocketError).
    virtual void suspend() = 0;
    virtual void resume() = 0;
    // The next pending connection, non-blocking; invalid when none could be
    // taken, with error saying why (0: none was waiting; a descriptor
    // shortage: none left for it).
    virtual OwnedSocket accept(int& error) const = 0;
};

}  // namespace zynsim
