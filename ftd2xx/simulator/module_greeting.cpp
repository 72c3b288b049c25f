#include "ftd2xx/simulator/module_greeting.h"

#include <cstdint>
#include <optional>
#include <span>

#include "ftd2xx/deadline.h"
#include "ftd2xx/diagnostics.h"
#include "ftd2xx/simulator/simulator_socket.h"
#include "sim_link/link_greeting.h"

namespace ftd2xx {
namespace {

using sim_link::GreetingAnswer;
using sim_link::Refusal;

bool sendHello(const SimulatorSocket& socket, const std::string& hello, const Deadline& deadline) {
    const auto bytes = std::span{reinterpret_cast<const std::uint8_t*>(hello.data()), hello.size()};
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

// Reads the answer one byte at a time, so that nothing past its line end is
// taken from the wire bytes that follow a welcome.
LineEnd receiveLine(const SimulatorSocket& socket, const Deadline& deadline, std::string& line) {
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

GreetingOutcome refusedBy(const GreetingAnswer& answer, const std::string& where) {
    switch (answer.refusal) {
    case Refusal::busy:
        diagnostic("the simulated module at " + where + " is held by another program: " + answer.text);
        return GreetingOutcome::busy;
    case Refusal::secret:
        diagnostic("the simulated module at " + where + " refused the secret: " + answer.text +
                   " (give ZYN_SIMULATOR as zynsim printed it)");
        break;
    case Refusal::version:
    case Refusal::greeting:
        diagnostic("the simulated module at " + where + " refused the greeting: " + answer.text);
        break;
    }
    return GreetingOutcome::refused;
}

}  // namespace

GreetingOutcome greetModule(const SimulatorSocket& socket, const std::string& secret, const std::string& where) {
    const Deadline deadline{sim_link::kAnswerTimeout};
    if (!sendHello(socket, sim_link::helloLine(secret), deadline)) {
        diagnostic(where + " did not greet as a simulated module: it took no hello");
        return GreetingOutcome::refused;
    }
    std::string line;
    switch (receiveLine(socket, deadline, line)) {
    case LineEnd::complete:
        break;
    case LineEnd::closed:
        diagnostic(where + " did not greet as a simulated module: it closed the connection" +
                   (line.empty() ? std::string{} : " after '" + line + "'"));
        return GreetingOutcome::refused;
    case LineEnd::timedOut:
        diagnostic(where + " did not greet as a simulated module: no answer within " +
                   std::to_string(sim_link::kAnswerTimeout.count()) + " ms");
        return GreetingOutcome::refused;
    case LineEnd::tooLong:
        diagnostic(where + " did not greet as a simulated module: it answered with a long line");
        return GreetingOutcome::refused;
    }
    const GreetingAnswer answer = sim_link::parseGreetingAnswer(line);
    switch (answer.kind) {
    case GreetingAnswer::Kind::welcome:
        return GreetingOutcome::welcomed;
    case GreetingAnswer::Kind::refused:
        return refusedBy(answer, where);
    case GreetingAnswer::Kind::controlSocket:
        diagnostic(where + " is zynsim's control socket, not its module socket (give ZYN_SIMULATOR the path "
                           "of zynsim --socket)");
        return GreetingOutcome::refused;
    case GreetingAnswer::Kind::unknown:
        break;
    }
    diagnostic(where + " did not greet as a simulated module");
    return GreetingOutcome::refused;
}

}  // namespace ftd2xx
