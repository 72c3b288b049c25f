#include "ftd2xx/simulator/module_greeting.h"

#include <cstdint>
#include <span>

#include "ftd2xx/deadline.h"
#include "ftd2xx/diagnostics.h"
#include "ftd2xx/simulator/simulator_socket.h"
#include "sim_link/greeting_exchange.h"

namespace ftd2xx {
namespace {

using sim_link::ClientGreeting;
using sim_link::Refusal;

bool sendLine(const SimulatorSocket& socket, const std::string& line, const Deadline& deadline) {
    const auto bytes = std::span{reinterpret_cast<const std::uint8_t*>(line.data()), line.size()};
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const SocketStep step = sendSome(socket, bytes.subspan(sent));
        if (step.kind == SocketStep::Kind::moved) {
            sent += step.count;
        } else if (step.kind != SocketStep::Kind::wouldBlock || deadline.passed()) {
            return false;
        } else {
            waitUntilReady(socket, Readiness::toSend, deadline.remaining());
        }
    }
    return true;
}

enum class LineEnd { complete, closed, timedOut, tooLong };

// Reads one line one byte at a time, so that nothing past its line end is
// taken from the wire bytes that follow a welcome.
LineEnd receiveLine(const SimulatorSocket& socket, const Deadline& deadline, std::string& line) {
    line.clear();
    while (line.size() < sim_link::kMaxGreetingLine) {
        std::uint8_t byte = 0;
        const SocketStep step = receiveSome(socket, std::span{&byte, 1});
        if (step.kind == SocketStep::Kind::moved) {
            if (byte == '\n') {
                return LineEnd::complete;
            }
            line.push_back(static_cast<char>(byte));
            continue;
        }
        if (step.kind != SocketStep::Kind::wouldBlock) {
            return LineEnd::closed;
        }
        if (deadline.passed()) {
            return LineEnd::timedOut;
        }
        waitUntilReady(socket, Readiness::toReceive, deadline.remaining());
    }
    return LineEnd::tooLong;
}

GreetingOutcome refusedBy(const ClientGreeting::Step& step, const std::string& where) {
    switch (step.refusal) {
        case Refusal::busy:
            diagnostic("the simulated module at " + where + " is held by another program: " + step.text);
            return GreetingOutcome::busy;
        case Refusal::secret:
            diagnostic("the simulated module at " + where + " refused the secret: " + step.text +
                       " (give ZYN_SIMULATOR as zynsim printed it)");
            break;
        case Refusal::version:
        case Refusal::greeting:
        case Refusal::timeout:
        case Refusal::crowded:
            diagnostic("the simulated module at " + where + " refused the greeting (" +
                       std::string{sim_link::refusalWord(step.refusal)} + "): " + step.text);
            break;
    }
    return GreetingOutcome::refused;
}

// Whether a line came; says what the peer did instead when none did.
bool lineArrived(LineEnd end, const std::string& line, const std::string& where) {
    switch (end) {
        case LineEnd::complete:
            return true;
        case LineEnd::closed:
            diagnostic(where + " did not greet as a simulated module: it closed the connection" +
                       (line.empty() ? std::string{} : " after '" + line + "'"));
            return false;
        case LineEnd::timedOut:
            diagnostic(where + " did not greet as a simulated module: no answer within " +
                       std::to_string(sim_link::kAnswerTimeout.count()) + " ms");
            return false;
        case LineEnd::tooLong:
            diagnostic(where + " did not greet as a simulated module: it answered with a long line");
            return false;
    }
    return false;
}

}  // namespace

GreetingOutcome greetModule(const SimulatorSocket& socket, const std::optional<std::string>& secret,
                            const std::string& where) {
    using Kind = ClientGreeting::Step::Kind;
    const Deadline deadline{sim_link::kAnswerTimeout};
    ClientGreeting exchange{secret};
    std::string why;
    const std::optional<std::string> hello = exchange.hello(why);
    if (!hello) {
        diagnostic("cannot greet the simulated module at " + where + ": " + why);
        return GreetingOutcome::refused;
    }
    if (!sendLine(socket, *hello, deadline)) {
        diagnostic(where + " did not greet as a simulated module: it took no hello");
        return GreetingOutcome::refused;
    }
    for (;;) {
        std::string line;
        if (!lineArrived(receiveLine(socket, deadline, line), line, where)) {
            return GreetingOutcome::refused;
        }
        const ClientGreeting::Step step = exchange.take(line);
        switch (step.kind) {
            case Kind::answer:
                if (!sendLine(socket, step.line, deadline)) {
                    diagnostic(where + " did not greet as a simulated module: it took no proof");
                    return GreetingOutcome::refused;
                }
                continue;
            case Kind::welcomed:
                return GreetingOutcome::welcomed;
            case Kind::refused:
                return refusedBy(step, where);
            case Kind::impostor:
                diagnostic("refusing the peer at " + where + ": " + step.text +
                           ", so it is not the zynsim that gave this ZYN_SIMULATOR value (a stale value, or "
                           "another program on the port)");
                return GreetingOutcome::refused;
            case Kind::secretNeeded:
                diagnostic("the simulated module at " + where +
                           " asks for the proof of its secret, and ZYN_SIMULATOR gives none (give "
                           "ZYN_SIMULATOR as zynsim printed it)");
                return GreetingOutcome::refused;
            case Kind::controlSocket:
                diagnostic(where +
                           " is zynsim's control socket, not its module socket (give ZYN_SIMULATOR the "
                           "path of zynsim --socket)");
                return GreetingOutcome::refused;
            case Kind::unknown:
                break;
        }
        diagnostic(where + " did not greet as a simulated module");
        return GreetingOutcome::refused;
    }
}

}  // namespace ftd2xx
