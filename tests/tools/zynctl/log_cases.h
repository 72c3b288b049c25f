// Field cases for reading a Vantrel.log back: runs of native-method calls
// against the simulated module with its faults, each call with the result the
// Java program got and whether its log lines decide that result. One program
// (log_case_main.cpp) plays a case on the shipped library and writes its log;
// the tests compare what zynctl makes of the log with the recorded results.
#pragma once

#include <string>
#include <vector>

namespace zynctl_test {

enum class Call {
    none,      // only the control request of the step
    noModule,  // from here on the library finds no module: ZYN_SIMULATOR names a socket nobody serves
    connect,
    normal,
    logical,
    advanced,
    lin,
    startFsm,
    stopFsm,
    startLinFsm,
    quanta,            // argument: the bit rate asked for
    readTimerCounter,  // argument: the selector
    readHardwareInfo,  // argument: the selector
    normalShortArray,  // the Normal method given data arrays of 3 elements
    quantaShortArray,  // the clocking query given an array of 1 element
};

// Whether the call's lines decide its result, or leave it open (a failed read
// is logged as the value 0; a close the next call may have made).
enum class Logged { decides, cannotTell };

struct Step {
    std::string control;  // a request to zynsim's control socket, sent before the call; empty: none
    Call call = Call::none;
    int argument = 0;
    std::string result;  // what the method returned to Java: "true", "false", "-1", or "value" for a value read
    Logged logged = Logged::decides;
};

struct LogCase {
    std::string name;  // also the file name of its log
    std::string story;
    std::vector<Step> steps;
};

const std::vector<LogCase>& logCases();
const LogCase* findLogCase(const std::string& name);

// The Java name of the method a step calls.
std::string methodName(Call call);

// One line of a played case's results: the method, what it returned, and the
// log lines it wrote (firstLine 0 when it wrote none).
struct PlayedCall {
    std::string method;
    std::string result;
    std::size_t firstLine = 0;
    std::size_t lines = 0;
};
std::vector<PlayedCall> parsePlayedCalls(const std::string& text);
std::string playedCallsText(const std::vector<PlayedCall>& calls);

}  // namespace zynctl_test
