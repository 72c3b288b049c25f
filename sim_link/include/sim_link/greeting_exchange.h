// Both ends of the greeting of link_greeting.h, one object per connection.
// Each is handed the peer's lines and says what to send and when the
// exchange is over; neither does any input or output itself, so zynsim's
// poll loop, the D2XX stand-ins and the tests' peers run the same exchange.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sim_link/link_greeting.h"

namespace sim_link {

enum class ProofRole { server, client };

// The proof of one end for a connection's two challenges, as 64 lower-case
// hex digits; secret is the listener's, as its hex digits.
std::string greetingProof(ProofRole role, std::string_view secret, std::string_view clientChallenge,
                          std::string_view serverChallenge);

class ServerGreeting {
public:
    // secret: the listener's secret as hex digits, or empty for a listener
    // that only its own user can reach; kind: what the listener serves,
    // whose hello alone it takes.
    explicit ServerGreeting(std::string secret, LinkKind kind = LinkKind::module);

    struct Step {
        enum class Kind {
            answer,    // send line, then wait for the client's next line
            accepted,  // the client has greeted, and proved that it holds the
                       // secret: welcome it, or refuse it as busy
            refused,   // send line, the refusal, and close
        };
        Kind kind = Kind::refused;
        std::string line;                     // with its line end
        Refusal refusal = Refusal::greeting;  // for refused
        std::string said;                     // for refused: what the client did, for the server's
                                              // log ("sent no greeting of a driver")
    };
    // One line from the client, its line end taken off.
    Step take(std::string_view line);

private:
    Step takeHello(std::string_view line);
    Step takeProof(std::string_view line);

    enum class Stage { hello, proof, done };
    std::string secret_;
    LinkKind kind_;
    std::string clientChallenge_;
    std::string serverChallenge_;
    Stage stage_ = Stage::hello;
};

class ClientGreeting {
public:
    // secret: nullopt for a Unix-domain socket, whose listener's user the
    // client has checked; for a TCP listener the secret ZYN_SIMULATOR gives,
    // as hex digits (empty when it gives none). A client that has a secret
    // takes only a server that proves it holds the same. kind: the link
    // asked for, whose hello it sends.
    explicit ClientGreeting(std::optional<std::string> secret, LinkKind kind = LinkKind::module);

    // The first line to send, its line end included; nullopt, with the
    // reason in why, when the system's random source gave no challenge.
    std::optional<std::string> hello(std::string& why);

    struct Step {
        enum class Kind {
            answer,         // send line, then wait for the server's next line
            welcomed,       // wire bytes may follow
            refused,        // the server refused this client: refusal and text
            impostor,       // the peer does not prove it holds the secret: text says how
            secretNeeded,   // the server asks for a proof, and there is no secret to give one
            controlSocket,  // the peer is zynsim's control socket
            unknown,        // no greeting of a simulated module
        };
        Kind kind = Kind::unknown;
        std::string line;                     // for answer, with its line end
        Refusal refusal = Refusal::greeting;  // for refused
        std::string text;                     // for refused and impostor
    };
    // One line from the server, its line end taken off.
    Step take(std::string_view line);

private:
    Step takeChallenge(std::string_view rest);
    Step takeWelcome(std::string_view rest) const;

    enum class Stage { hello, challenge, welcome, done };
    std::optional<std::string> secret_;
    LinkKind kind_;
    std::string clientChallenge_;
    Stage stage_ = Stage::hello;
};

}  // namespace sim_link
