// zynsim: the simulated ZYN trigger module, served on a Unix-domain socket
// for the project's D2XX stand-in, with a JSON control interface.
#include <CLI/CLI.hpp>

#include <iostream>
#include <string>
#include <vector>

#include "zynsim/control_client.h"
#include "zynsim/control_commands.h"
#include "zynsim/module_model.h"
#include "zynsim/sim_server.h"

namespace {

constexpr int kSetupFailed = 1;

const std::string kDescription =
    "zynsim: the simulated ZYN trigger module.\n"
    "\n"
    "Serve mode (--socket): listens on a Unix-domain socket (created 0600) and\n"
    "answers the driver's write and read requests there, one client at a time:\n"
    "a new connection takes the link over and the previous client is closed.\n"
    "It replaces only a stale socket of its own at the path (one that nobody\n"
    "listens on). With --control it also takes JSON control requests on a\n"
    "second socket. With --listen 127.0.0.1:PORT it serves the module on that\n"
    "loopback TCP port as well (other addresses are refused), for FTD2XX.dll on\n"
    "Windows or under Wine, and first prints \"zynsim: listening on 127.0.0.1:PORT\"\n"
    "with the port bound. It prints \"zynsim: listening on PATH\" once ready, and runs\n"
    "until SIGINT or SIGTERM, then removes its sockets and exits 0.\n"
    "  zynsim --socket /tmp/zyn.sock --control /tmp/zyn.ctl\n"
    "\n"
    "Client mode (--control with --send): sends each request to a running\n"
    "zynsim and prints each response line. Exit code 0 when every response is\n"
    "ok, 1 when one is not, 2 when the request is no JSON object or the server\n"
    "does not answer.\n"
    "  zynsim --control /tmp/zyn.ctl --send '{\"cmd\":\"read\",\"address\":\"0x100\",\"width\":1}'\n";

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{kDescription, "zynsim"};
    std::string socketPath;
    std::string controlPath;
    std::string loopbackAddress;
    std::vector<std::string> sends;
    auto* socketOption =
        app.add_option("--socket", socketPath, "Serve mode: the module's socket, which the D2XX stand-in connects to")
            ->type_name("PATH");
    auto* controlOption =
        app.add_option("--control", controlPath,
                       "The control socket: served beside --socket, or the one --send talks to")
            ->type_name("PATH");
    app.add_option("--listen", loopbackAddress,
                   "Serve the module on this loopback TCP address as well, 127.0.0.1:PORT (port 0 takes a "
                   "free one), for a D2XX stand-in that has no Unix-domain sockets")
        ->type_name("127.0.0.1:PORT")
        ->needs(socketOption);
    app.add_option("--send", sends,
                   "Client mode: send this JSON request to --control and print the response line; "
                   "give it again for more requests, answered in order")
        ->type_name("JSON")
        ->needs(controlOption)
        ->excludes(socketOption);
    app.footer(std::string(zynsim::kControlCommandsHelp));
    CLI11_PARSE(app, argc, argv);

    if (!sends.empty()) {
        return zynsim::sendControlRequests(controlPath, sends, std::cout, std::cerr);
    }
    if (socketPath.empty()) {
        std::cerr << "zynsim: nothing to do: give --socket PATH to serve, or --control PATH --send JSON\n"
                  << "Run with --help for more information.\n";
        return kSetupFailed;
    }
    try {
        zynsim::ModuleModel model;
        zynsim::ServerPaths paths{socketPath, {}, {}};
        if (!controlPath.empty()) {
            paths.control = controlPath;
        }
        if (!loopbackAddress.empty()) {
            paths.loopback = loopbackAddress;
        }
        zynsim::SimServer server(model, paths);
        if (paths.control) {
            std::cout << "zynsim: control on " << *paths.control << '\n';
        }
        if (paths.loopback) {
            std::cout << "zynsim: listening on " << server.loopbackAddress() << '\n';
        }
        std::cout << "zynsim: listening on " << socketPath << std::endl;
        server.run();
    } catch (const std::exception& error) {
        std::cerr << "zynsim: " << error.what() << '\n';
        return kSetupFailed;
    }
    return 0;
}
