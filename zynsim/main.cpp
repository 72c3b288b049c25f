// zynsim: the simulated ZYN trigger module, served on a Unix-domain socket or
// a loopback TCP port for the project's D2XX stand-ins, with a JSON control
// interface.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <cstdlib>
#include <string_view>

#include "did_you_mean/command_line_hints.h"
#include "sim_link/simulator_address.h"
#include "zynsim/client/control_client.h"
#include "zynsim/client/request_view.h"
#include "zynsim/control/control_commands.h"
#include "zynsim/model/module_model.h"
#include "zynsim/server/listener_secret.h"
#include "zynsim/server/secret_file.h"
#include "zynsim/server/sim_server.h"
#include "zynsim/server/unix_sockets.h"

namespace {

constexpr int kSetupFailed = 1;
constexpr int kUsageError = 2;
// Beside the module socket: the ZYN_SIMULATOR value of the loopback listener.
constexpr const char* kSecretFileSuffix = ".secret";

const std::string kDescription =
    "zynsim: the simulated ZYN trigger module.\n"
    "\n"
    "Serve mode (--socket, --listen or both): listens on a Unix-domain socket\n"
    "(created 0600), on a loopback TCP port, or on both, and answers the driver's\n"
    "write and read requests there. It serves one client at\n"
    "a time, as a chip allows one open: while a client holds the link, another\n"
    "is refused (its FT_Open fails as on a chip another program holds), and once\n"
    "the holder closes, the next one is let in.\n"
    "Every connection opens with a greeting (version 2) before any wire byte,\n"
    "ASCII lines ending in a line feed, at most 160 bytes each:\n"
    "  driver:  ZYNSIM-HELLO 2 CLIENT_CHALLENGE\n"
    "  zynsim:  ZYNSIM-WELCOME 2                      (Unix-domain socket)\n"
    "  zynsim:  ZYNSIM-CHALLENGE 2 SERVER_CHALLENGE SERVER_PROOF   (TCP)\n"
    "  driver:  ZYNSIM-PROOF CLIENT_PROOF\n"
    "  zynsim:  ZYNSIM-WELCOME 2\n"
    "A challenge is 16 random bytes as 32 lower-case hex digits, fresh for every\n"
    "connection; a proof is HMAC-SHA-256, keyed with the 16 bytes of the TCP\n"
    "listener's secret, of \"ZYNSIM 2 server CLIENT_CHALLENGE SERVER_CHALLENGE\"\n"
    "(zynsim's) or \"ZYNSIM 2 client CLIENT_CHALLENGE SERVER_CHALLENGE\" (the\n"
    "driver's), as 64 hex digits. So the secret never crosses the link: the\n"
    "driver checks zynsim's proof before it gives its own, and refuses a peer\n"
    "that cannot prove it holds the secret. At any step zynsim may answer\n"
    "\"ZYNSIM-REFUSED REASON TEXT\" and close the connection, having read or\n"
    "changed nothing; REASON is busy (another client holds the link), secret\n"
    "(the proof does not match the secret), version (a hello of another greeting\n"
    "version), greeting (no greeting, or a line too long), timeout (no greeting\n"
    "within 1.5 s) or crowded (16 connections waited to greet on the same socket,\n"
    "and this was the oldest of them that had sent nothing). Such refusals are\n"
    "said on standard error too: three a second, and the rest of a flood summed\n"
    "up once a second.\n"
    "It replaces only a stale socket of its own at the path (one that nobody\n"
    "listens on). With --listen 127.0.0.1:PORT it serves the module on that\n"
    "loopback TCP port (other addresses are refused), for FTD2XX.dll on Windows\n"
    "or under Wine, or any driver over TCP; on Windows that is the only way.\n"
    "Any local user can reach a TCP port, so that listener has a secret of 128\n"
    "bits drawn at start: only a driver that proves it holds it is let in. With\n"
    "--socket as well, zynsim writes the ZYN_SIMULATOR value for the port,\n"
    "secret included, to PATH.secret beside the module socket (mode 0600,\n"
    "removed at exit).\n"
    "With --control it also takes JSON control requests: on a second socket\n"
    "(--control PATH), or on a loopback TCP port of their own (--control\n"
    "tcp:127.0.0.1:PORT), which has a secret of its own that a control client\n"
    "proves it holds with the same exchange, its hello being\n"
    "\"ZYNSIM-CONTROL 2 CLIENT_CHALLENGE\"; each port refuses the other's clients.\n"
    "With --exit-with-stdin it stops, as on SIGTERM, when its standard input\n"
    "ends: a program that starts zynsim with a pipe to it stops it by closing\n"
    "the pipe, and zynsim never outlives it.\n"
    "Once ready it prints, one a line:\n"
    "  zynsim: control on CONTROL            (with --control: the path, or\n"
    "                                         tcp:127.0.0.1:PORT:SECRET)\n"
    "  zynsim: listening on 127.0.0.1:PORT   (with --listen)\n"
    "  zynsim: listening on PATH             (with --socket)\n"
    "  zynsim: ready, ZYN_SIMULATOR=VALUE\n"
    "where VALUE is what a driver's ZYN_SIMULATOR is to hold: with --listen\n"
    "tcp:127.0.0.1:PORT:SECRET, else PATH. It runs until SIGINT or SIGTERM\n"
    "(Ctrl-C or Ctrl-Break on Windows), then removes its sockets and the secret\n"
    "file and exits 0.\n"
    "  zyn=$(mktemp -d \"${XDG_RUNTIME_DIR:-/tmp}/zyn.XXXXXX\")   # a directory only you can enter\n"
    "  zynsim --socket \"$zyn/module\" --control \"$zyn/control\"\n"
    "\n"
    "Client mode (--control with --send, requests or watch): talks to a running\n"
    "zynsim, on its control socket or on its control port: --control\n"
    "tcp:127.0.0.1:PORT, with the port's secret in the environment variable\n"
    "ZYN_CONTROL_SECRET (never on the command line, where every user of the\n"
    "machine sees it). --send sends each request and prints each response line (with\n"
    "--pretty as indented JSON);\n"
    "requests prints what the module was told (all of it, page by page),\n"
    "watch prints it as it arrives,\n"
    "one request a line, until Ctrl-C.\n"
    "  zynsim --control \"$zyn/control\" --send '{\"cmd\":\"read\",\"address\":\"0x100\",\"width\":1}'\n"
    "  zynsim --control \"$zyn/control\" --send '{\"cmd\":\"status\"}' --pretty\n"
    "  zynsim --control \"$zyn/control\" requests --pretty\n"
    "  zynsim --control \"$zyn/control\" watch\n"
    "\n"
    "Exit status: 0 done; 1 the module could not be served, or a response was\n"
    "not ok; 2 a mistake on the command line (an address other than\n"
    "127.0.0.1:PORT, a socket path longer than a socket address holds, the same\n"
    "path for --socket and --control, ...), a request that is no JSON object,\n"
    "or no zynsim answering on the control socket.\n";

// --control takes the form of ZYN_SIMULATOR's loopback value.
using sim_link::kTcpPrefix;

// A command-line mistake, said the way every other zynsim error is, with a
// hint for a mistyped option or command.
int usageError(const CLI::App& app, const CLI::ParseError& error) {
    std::cerr << "zynsim: " << error.what() << '\n';
    did_you_mean::writeHints(std::cerr, "zynsim", app);
    std::cerr << "Run 'zynsim --help' for more information.\n";
    return kUsageError;
}

// --socket: a path that fits a socket address.
std::string socketPathProblem(const std::string& path) {
    return zynsim::unixSocketPathProblem(path);
}

// --listen: 127.0.0.1:PORT.
std::string loopbackAddressProblem(const std::string& address) {
    std::string why;
    return zynsim::loopbackPort(address, why) ? std::string{} : why;
}

// --control: a socket path, or tcp:127.0.0.1:PORT; the secret of a control
// port never comes on the command line.
std::string controlProblem(const std::string& value) {
    if (!value.starts_with(kTcpPrefix)) {
        return socketPathProblem(value);
    }
    const std::string address = value.substr(kTcpPrefix.size());
    std::string why;
    if (zynsim::loopbackPort(address, why)) {
        return {};
    }
    const std::size_t secretStart = address.find(':', address.find(':') + 1);
    if (secretStart != std::string::npos && zynsim::loopbackPort(address.substr(0, secretStart), why)) {
        return "--control takes tcp:127.0.0.1:PORT without a secret: zynsim draws the control port's secret "
               "itself, and a client takes it from " +
               std::string{zynsim::kControlSecretVariable} + ", since every user of this machine sees a command line";
    }
    return why;
}

bool samePath(const std::string& one, const std::string& other) {
    namespace fs = std::filesystem;
    std::error_code failed;
    const fs::path first = fs::absolute(one, failed).lexically_normal();
    const fs::path second = fs::absolute(other, failed).lexically_normal();
    return first == second;
}

// What serve mode is asked for.
struct Serving {
    std::string socketPath;
    std::string control;
    std::string loopbackAddress;
    bool untilInputEnds = false;
};

int serve(const Serving& asked) {
    try {
        zynsim::ModuleModel model;
        zynsim::ServerPaths paths;
        if (!asked.socketPath.empty()) {
            paths.module = asked.socketPath;
        }
        if (asked.control.starts_with(kTcpPrefix)) {
            paths.controlLoopback = asked.control.substr(kTcpPrefix.size());
            paths.controlSecret = zynsim::drawListenerSecret();
        } else if (!asked.control.empty()) {
            paths.control = asked.control;
        }
        if (!asked.loopbackAddress.empty()) {
            paths.loopback = asked.loopbackAddress;
            paths.loopbackSecret = zynsim::drawListenerSecret();
        }
        paths.untilInputEnds = asked.untilInputEnds;
        zynsim::SimServer server(model, paths);
        std::optional<zynsim::SecretFile> secretFile;
        if (paths.loopback && paths.module) {
            secretFile.emplace(*paths.module + kSecretFileSuffix, server.loopbackSimulatorValue());
        }
        if (paths.control) {
            std::cout << "zynsim: control on " << *paths.control << '\n';
        }
        if (paths.controlLoopback) {
            std::cout << "zynsim: control on " << server.controlLoopbackValue() << '\n';
        }
        if (paths.loopback) {
            std::cout << "zynsim: listening on " << server.loopbackAddress() << '\n';
        }
        if (paths.module) {
            std::cout << "zynsim: listening on " << *paths.module << '\n';
        }
        std::cout << "zynsim: ready, ZYN_SIMULATOR="
                  << (paths.loopback ? server.loopbackSimulatorValue() : *paths.module) << std::endl;
        server.run();
    } catch (const std::exception& error) {
        std::cerr << "zynsim: " << error.what() << '\n';
        return kSetupFailed;
    }
    return 0;
}

// What the command line asks for, and the client commands it names.
struct Options {
    std::string socketPath;
    std::string controlPath;
    std::string loopbackAddress;
    std::vector<std::string> sends;
    bool pretty = false;
    bool sendPretty = false;
    bool untilInputEnds = false;
    CLI::App* requests = nullptr;
    CLI::App* watch = nullptr;
};

void defineCommandLine(CLI::App& app, Options& options) {
    app.set_version_flag("--version", "zynsim " ZYN_VERSION);
    auto* socketOption = app.add_option("--socket", options.socketPath,
                                        "Serve mode: the module's socket, which the D2XX stand-in connects to")
                             ->type_name("PATH")
                             ->check(CLI::Validator{socketPathProblem, ""});
    auto* controlOption =
        app.add_option("--control", options.controlPath,
                       "The control socket, or the control port tcp:127.0.0.1:PORT (port 0 takes a free one): "
                       "served beside the module, or the one the client mode talks to (with the port's secret in "
                       "ZYN_CONTROL_SECRET)")
            ->type_name("PATH|tcp:127.0.0.1:PORT")
            ->check(CLI::Validator{controlProblem, ""});
    auto* listenOption =
        app.add_option("--listen", options.loopbackAddress,
                       "Serve the module on this loopback TCP address, 127.0.0.1:PORT (port 0 takes a free one), "
                       "for a D2XX stand-in that has no Unix-domain sockets; alone, or beside --socket")
            ->type_name("127.0.0.1:PORT")
            ->check(CLI::Validator{loopbackAddressProblem, ""});
    auto* untilInputOption =
        app.add_flag("--exit-with-stdin", options.untilInputEnds,
                     "Serve mode: stop, as on SIGTERM, when standard input ends (closed, or at its end)");
    auto* sendOption = app.add_option("--send", options.sends,
                                      "Client mode: send this JSON request to --control and print the response "
                                      "line; give it again for more requests, answered in order")
                           ->type_name("JSON")
                           ->needs(controlOption)
                           ->excludes(socketOption)
                           ->excludes(listenOption)
                           ->excludes(untilInputOption);
    app.add_flag("--pretty", options.sendPretty, "With --send: print each response as indented JSON")
        ->needs(sendOption);
    options.requests = app.add_subcommand("requests", "Client mode: print the requests the module received");
    options.requests->add_flag("--pretty", options.pretty,
                               "One request a line: time since power-on, W/R, address, bit count, value, register");
    options.watch = app.add_subcommand("watch", "Client mode: print each request as it arrives, until Ctrl-C");
    for (auto* command : {options.requests, options.watch}) {
        command->needs(controlOption);
        command->excludes(socketOption);
        command->excludes(listenOption);
        command->excludes(untilInputOption);
        command->excludes(sendOption);
    }
    app.require_subcommand(0, 1);
    app.footer(zynsim::controlCommandsHelp());
}

// The client mode's control socket or port, with the port's secret from
// the environment; nullopt once the mistake is said.
std::optional<zynsim::ControlAddress> clientControl(const Options& options) {
    std::string why;
    auto address = zynsim::clientControlAddress(options.controlPath, std::getenv(zynsim::kControlSecretVariable), why);
    if (!address) {
        std::cerr << "zynsim: --control " << options.controlPath << ": " << why
                  << "\nRun 'zynsim --help' for more information.\n";
    }
    return address;
}

// Client mode, or else serve mode.
int run(const Options& options) {
    const bool clientMode = options.requests->parsed() || options.watch->parsed() || !options.sends.empty();
    if (clientMode) {
        const auto address = clientControl(options);
        if (!address) {
            return kUsageError;
        }
        if (options.requests->parsed()) {
            return zynsim::printRequests(*address, options.pretty, std::cout, std::cerr);
        }
        if (options.watch->parsed()) {
            return zynsim::watchRequests(*address, std::cout, std::cerr);
        }
        return zynsim::sendControlRequests(*address, options.sends, std::cout, std::cerr, options.sendPretty);
    }
    if (options.socketPath.empty() && options.loopbackAddress.empty()) {
        std::cerr << "zynsim: nothing to do: give --socket PATH or --listen 127.0.0.1:PORT to serve, or --control\n"
                  << "with --send JSON, requests or watch\nRun 'zynsim --help' for more information.\n";
        return kUsageError;
    }
    if (!options.controlPath.empty() && !options.socketPath.empty() &&
        samePath(options.controlPath, options.socketPath)) {
        std::cerr << "zynsim: --control and --socket name the same path; the control socket needs a path of its "
                     "own\nRun 'zynsim --help' for more information.\n";
        return kUsageError;
    }
    return serve(Serving{options.socketPath, options.controlPath, options.loopbackAddress, options.untilInputEnds});
}

int runCommandLine(int argc, char** argv) {
    CLI::App app{kDescription, "zynsim"};
    Options options;
    defineCommandLine(app, options);
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {
        return app.exit(done);
    } catch (const CLI::ParseError& error) {
        return usageError(app, error);
    }
    return run(options);
}

}  // namespace

// What nothing below catches (memory running out) ends zynsim with its
// message instead of an abort.
int main(int argc, char** argv) {
    try {
        return runCommandLine(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "zynsim: " << error.what() << '\n';
        return kSetupFailed;
    }
}
