// Plays one field case of log_cases.cpp on the shipped library, loaded as the
// JVM loads it, against a zynsim of its own, and keeps what the library
// logged and what each call returned:
//   zynctl_log_case NAME DIR   writes DIR/NAME.log and DIR/NAME.calls
//   zynctl_log_case --list     names the cases, one a line
// Exit status 3: a fault came too late for the driver to see it (see
// playCase); playing the case again gives it its recorded course.
// Each case runs in a process of its own, so that it begins as a Java
// program does: the library freshly loaded, its log deleted, no clocking set.
#include <dlfcn.h>
#include <linux/sockios.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "tests/support/files/file_contents.h"
#include "tests/tools/zynctl/log_cases.h"
#include "tests/tools/zynctl/module_stack.h"

// The driver's writes get no answer, so on a busy machine the driver runs
// ahead of zynsim, and a link that zynsim drops after request n may take
// the rest of a call's writes into a socket nobody reads: the call then
// sees no failure. So that each fault lands where its case puts it, every
// request the program sends waits until zynsim has taken it in, as a host
// slower than the module would; zynsim then drops a link before the next
// request but one is sent. (The executable's send takes the place of the C
// library's for the libraries it loads.)
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name): the C library's header names them its own way
extern "C" __attribute__((visibility("default"))) ssize_t send(int fd, const void* bytes, std::size_t count,
                                                               int flags) {
    using Send = ssize_t (*)(int, const void*, std::size_t, int);
    static const auto next = reinterpret_cast<Send>(::dlsym(RTLD_NEXT, "send"));
    const ssize_t sent = next(fd, bytes, count, flags);
    constexpr auto kPatience = std::chrono::seconds(2);
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    int unread = 0;
    while (sent > 0 && ::ioctl(fd, SIOCOUTQ, &unread) == 0 && unread > 0 &&
           std::chrono::steady_clock::now() < deadline) {
        ::sched_yield();
    }
    return sent;
}

namespace zynctl_test {
namespace {

constexpr jint kIdentifier = 0x123;
constexpr jint kOtherIdentifier = 0x456;
constexpr jint kTimerLimit = 1000000;
constexpr jsize kShortArray = 3;
constexpr jsize kShortClockingInfo = 1;

CanCondition identifier(jint value) {
    CanCondition condition;
    condition.kind = 2;
    condition.idEnabled = true;
    condition.idValue1 = value;
    return condition;
}

// The demo's Advanced program: identifier 0x123 starts timer 0 and goes to
// state 1, where timer 0 at its limit fires the trigger output.
std::array<AdvancedPhrase, 6> advancedProgram() {
    std::array<AdvancedPhrase, 6> phrases;
    phrases[0].condition = identifier(kIdentifier);
    phrases[0].actions = {12, 1, 14};
    phrases[2].condition.kind = 14;
    phrases[2].timer0 = kTimerLimit;
    phrases[2].actions = {0, 14, 14};
    return phrases;
}

LinProgram linProgram() {
    LinProgram program;
    program.idValue1 = 0x10;
    program.timing = {1000, 19200, 13, 2, 40, 100};
    return program;
}

std::size_t logLines(const ModuleStack& stack) {
    const std::string log = test_support::fileContents(stack.logPath());
    return static_cast<std::size_t>(std::count(log.begin(), log.end(), '\n'));
}

std::string said(bool result) {
    return result ? "true" : "false";
}

std::string play(ModuleStack& stack, const Step& step) {
    const BusSettings bus;
    switch (step.call) {
        case Call::connect:
            return said(stack.connect());
        case Call::normal:
            return said(stack.normal(identifier(kIdentifier), bus));
        case Call::normalShortArray:
            return said(stack.normalWithDataLength(identifier(kIdentifier), bus, kShortArray));
        case Call::logical:
            return said(stack.logical({identifier(kIdentifier), identifier(kOtherIdentifier), CanCondition{}}, bus));
        case Call::advanced:
            return said(stack.advanced(advancedProgram(), bus));
        case Call::lin:
            return said(stack.lin(linProgram()));
        case Call::startFsm:
            return said(stack.startFsm());
        case Call::stopFsm:
            return said(stack.stopFsm());
        case Call::startLinFsm:
            return said(stack.startLinFsm());
        case Call::quanta:
            return said(stack.quanta(step.argument));
        case Call::quantaShortArray:
            return said(stack.quanta(step.argument, kShortClockingInfo));
        case Call::readTimerCounter:
            return std::to_string(stack.readTimerCounter(step.argument));
        case Call::readHardwareInfo:
            return std::to_string(stack.readHardwareInfo(step.argument));
        case Call::noModule: {
            const std::string nobody = stack.logPath() + ".no-module";
            ::setenv("ZYN_SIMULATOR", nobody.c_str(), 1);
            return {};
        }
        case Call::none:
            break;
    }
    return {};
}

// The driver's writes get no answer, so a write fails only once zynsim has
// closed the link: a fault that zynsim carries out after the driver has
// sent the call's last write leaves that call whole.
constexpr int kFaultTooLate = 3;

bool asRecorded(const Step& step, const std::string& result) {
    return step.result == "value" ? result != "-1" : step.result == result;
}

int playCase(const LogCase& played, const std::filesystem::path& directory) {
    ModuleStack& stack = ModuleStack::instance();
    stack.reset();
    std::vector<PlayedCall> calls;
    bool faultTooLate = false;
    for (const Step& step : played.steps) {
        if (!step.control.empty()) {
            stack.control(step.control);
        }
        const std::size_t before = logLines(stack);
        const std::string result = play(stack, step);
        const std::size_t after = logLines(stack);
        const std::string method = methodName(step.call);
        if (!method.empty()) {
            calls.push_back({method, result, after > before ? before + 1 : 0, after - before});
            faultTooLate = faultTooLate || (!step.control.empty() && !asRecorded(step, result));
        }
    }
    if (faultTooLate) {
        std::cerr << "zynctl_log_case: a fault of " << played.name << " came too late for the driver to see\n";
        return kFaultTooLate;
    }
    std::ofstream(directory / (played.name + ".log"), std::ios::binary) << test_support::fileContents(stack.logPath());
    std::ofstream(directory / (played.name + ".calls"), std::ios::binary) << playedCallsText(calls);
    return 0;
}

}  // namespace
}  // namespace zynctl_test

int main(int argc, char** argv) {
    using namespace zynctl_test;
    if (argc == 2 && std::string(argv[1]) == "--list") {
        for (const LogCase& played : logCases()) {
            std::cout << played.name << '\n';
        }
        return 0;
    }
    if (argc != 3) {
        std::cerr << "usage: zynctl_log_case NAME DIR | --list\n";
        return 2;
    }
    const LogCase* played = findLogCase(argv[1]);
    if (played == nullptr) {
        std::cerr << "zynctl_log_case: no case " << argv[1] << '\n';
        return 2;
    }
    try {
        return playCase(*played, argv[2]);
    } catch (const std::exception& error) {
        std::cerr << "zynctl_log_case: " << error.what() << '\n';
        return 1;
    }
}
