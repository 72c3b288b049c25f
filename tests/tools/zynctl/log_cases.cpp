#include "tests/tools/zynctl/log_cases.h"

#include <array>
#include <sstream>

namespace zynctl_test {
namespace {

// Requests the module serves before a fault drops its link: a CAN program's
// bus setup is 198 requests (a read, 167 writes and the 30 transfers of the
// clocking), the LIN setup 27; the program's own writes follow.
constexpr int kInCanSetup = 40;
constexpr int kInCanProgram = 203;
constexpr int kInLinSetup = 10;
constexpr int kInLinProgram = 30;

std::string dropAfter(int requests) {
    return R"({"cmd":"drop-after","requests":)" + std::to_string(requests) + "}";
}
const std::string kRefuse = R"({"cmd":"refuse-connections","on":true})";
const std::string kAccept = R"({"cmd":"refuse-connections","on":false})";

Step call(Call what, std::string result, Logged logged = Logged::decides) {
    return Step{{}, what, 0, std::move(result), logged};
}
Step call(Call what, int argument, std::string result, Logged logged = Logged::decides) {
    return Step{{}, what, argument, std::move(result), logged};
}
Step control(std::string request) {
    return Step{std::move(request), Call::none, 0, {}, Logged::decides};
}
Step after(std::string request, Step step) {
    step.control = std::move(request);
    return step;
}

enum class Outcome { succeeds, failsInSetup, failsInWrites, cutByDroppedLink };

struct Kind {
    const char* name;
    Call call;
    int inSetup;
    int inProgram;
    // What the method returns when its program's own writes fail: the LIN
    // program examines only its bus setup and the close that ends it.
    const char* resultWhenWritesFail;
    bool closesWithoutMark;  // its lines show no end of a whole program before the close
};
constexpr std::array kKinds{
    Kind{"normal", Call::normal, kInCanSetup, kInCanProgram, "false", false},
    Kind{"logical", Call::logical, kInCanSetup, kInCanProgram, "false", false},
    Kind{"advanced", Call::advanced, kInCanSetup, kInCanProgram, "false", true},
    Kind{"lin", Call::lin, kInLinSetup, kInLinProgram, "true", false},
};

struct Follower {
    const char* name;
    Call call;
    int argument;
    const char* resultWithModule;
    const char* resultWithout;
};
constexpr std::array kFollowers{
    Follower{"start", Call::startFsm, 0, "true", "false"},      Follower{"stop", Call::stopFsm, 0, "true", "false"},
    Follower{"read", Call::readHardwareInfo, 1, "value", "-1"}, Follower{"trigger", Call::normal, 0, "true", "false"},
    Follower{"connect", Call::connect, 0, "true", "false"},
};

// One trigger call of the kind with the outcome, then each follower in turn,
// and last the trigger call with nothing after it.
LogCase neighbours(const Kind& kind, Outcome outcome, const char* outcomeName) {
    LogCase played{std::string(kind.name) + "-" + outcomeName, {}, {}};
    played.story = std::string("a ") + kind.name + " trigger that " + outcomeName +
                   ", followed by nStartFSM, nStopFSM, a read-out, another trigger, a connect and nothing";
    const auto trigger = [&kind, outcome]() {
        switch (outcome) {
            case Outcome::succeeds:
                return call(kind.call, "true");
            case Outcome::failsInSetup:
                return after(dropAfter(kind.inSetup), call(kind.call, "false"));
            case Outcome::failsInWrites:
            case Outcome::cutByDroppedLink:
                break;
        }
        return after(dropAfter(kind.inProgram), call(kind.call, kind.resultWhenWritesFail));
    };
    const bool moduleGone = outcome == Outcome::cutByDroppedLink;
    for (const Follower& follower : kFollowers) {
        Step first = trigger();
        // A close and a failed connect after it: the close is the trigger's
        // own, or the restart's that closed the link the trigger left open.
        const bool restart = follower.call == Call::startFsm || follower.call == Call::stopFsm;
        if (moduleGone && restart && kind.closesWithoutMark) {
            first.logged = Logged::cannotTell;
        }
        played.steps.push_back(first);
        if (moduleGone) {
            played.steps.push_back(control(kRefuse));  // the module is gone for good
        }
        played.steps.push_back(
            call(follower.call, follower.argument, moduleGone ? follower.resultWithout : follower.resultWithModule));
        if (moduleGone) {
            played.steps.push_back(control(kAccept));
        }
        if (follower.call == Call::connect) {
            // zynsim ties a fault to the link it is asked on: the link the
            // connect left open is closed first, as a restart does.
            played.steps.push_back(call(Call::startFsm, "true"));
        }
    }
    played.steps.push_back(trigger());
    if (moduleGone) {
        played.steps.push_back(control(kRefuse));
    }
    return played;
}

// Two hundred calls of every kind, as an application makes them over a
// working day: one read fails on a spoilt echo, one Logical program is cut
// by a dropped link and followed by nStopFSM.
LogCase mixedDay() {
    LogCase played{"mixed-day", "200 mixed calls with a failed read and a Logical trigger cut by a dropped link", {}};
    const std::array<Step, 16> round{
        call(Call::readHardwareInfo, 1, "value"),
        call(Call::readTimerCounter, 14, "value", Logged::cannotTell),  // its high half reads 0
        call(Call::normal, "true"),
        call(Call::startFsm, "true"),
        call(Call::readHardwareInfo, 2, "value"),
        call(Call::logical, "true"),
        call(Call::stopFsm, "true"),
        call(Call::readTimerCounter, 16, "value"),
        call(Call::lin, "true"),
        call(Call::startLinFsm, "true"),
        call(Call::readHardwareInfo, 4, "value"),
        call(Call::advanced, "true"),
        call(Call::startFsm, "true"),
        call(Call::readTimerCounter, 15, "value", Logged::cannotTell),
        call(Call::readHardwareInfo, 3, "value"),
        call(Call::readHardwareInfo, 5, "value"),
    };
    constexpr std::size_t kCalls = 200;
    constexpr std::size_t kFailedRead = 57;
    constexpr std::size_t kCutLogical = 130;
    played.steps.push_back(call(Call::connect, "true"));
    for (std::size_t k = 1; played.steps.size() < kCalls; ++k) {
        if (k == kFailedRead) {
            played.steps.push_back(
                after(R"({"cmd":"wrong-echo","field":2})", call(Call::readHardwareInfo, 1, "-1", Logged::cannotTell)));
        } else if (k == kCutLogical) {
            played.steps.push_back(after(dropAfter(kInCanSetup), call(Call::logical, "false")));
            played.steps.push_back(call(Call::stopFsm, "true"));
        } else {
            played.steps.push_back(round[k % round.size()]);
        }
    }
    played.steps.resize(kCalls);
    return played;
}

std::vector<LogCase> makeCases() {
    std::vector<LogCase> cases{
        {"advanced-dropped-then-started",
         "the link drops in the middle of an Advanced program's bus setup, then nStartFSM",
         {call(Call::connect, "true"), after(dropAfter(60), call(Call::advanced, "false")),
          call(Call::startFsm, "true")}},
        mixedDay(),
        {"timer-read-faults",
         "a wrong sequence tag and a short reply while the timers are read",
         {call(Call::connect, "true"), call(Call::readTimerCounter, 14, "value", Logged::cannotTell),
          after(R"({"cmd":"wrong-tag","byte":17})", call(Call::readTimerCounter, 14, "-1", Logged::cannotTell)),
          call(Call::readTimerCounter, 15, "value", Logged::cannotTell),
          after(R"({"cmd":"short-reply","bytes":1})", call(Call::readTimerCounter, 15, "-1", Logged::cannotTell)),
          call(Call::readHardwareInfo, 1, "value"),
          after(R"({"cmd":"wrong-tag","byte":5})", call(Call::readHardwareInfo, 2, "-1", Logged::cannotTell)),
          call(Call::readTimerCounter, 17, "value"), call(Call::readHardwareInfo, 3, "value")}},
        {"no-module",
         "no module at all: every method once",
         {call(Call::noModule, ""), call(Call::connect, "false"), call(Call::readHardwareInfo, 1, "-1"),
          call(Call::readTimerCounter, 14, "-1"), call(Call::quanta, 500000, "false"), call(Call::normal, "false"),
          call(Call::logical, "false"), call(Call::advanced, "false"), call(Call::lin, "false"),
          call(Call::startFsm, "false"), call(Call::stopFsm, "false"), call(Call::startLinFsm, "false")}},
        {"taken-after-three",
         "another program takes the module after the third call",
         {call(Call::connect, "true"), call(Call::readHardwareInfo, 1, "value"), call(Call::normal, "true"),
          control(kRefuse), call(Call::normal, "false"), call(Call::startFsm, "false"),
          call(Call::readHardwareInfo, 1, "-1"), call(Call::advanced, "false"), call(Call::connect, "false")}},
        {"default-clocking",
         "a Normal trigger without any clocking query before it",
         {call(Call::connect, "true"), call(Call::normal, "true")}},
        {"clocking-query",
         "a clocking query for 500000 bit/s, then a Normal trigger",
         {call(Call::quanta, 500000, "true"), call(Call::normal, "true")}},
        {"short-arrays",
         "a Normal trigger and a clocking query given arrays too short, then a Normal trigger",
         {call(Call::normalShortArray, "false"), call(Call::quantaShortArray, "false"), call(Call::normal, "true")}},
        {"normal-start-write-dropped",
         "a Normal trigger whose link drops at its last write, the machine's start, which the method does not examine",
         {after(dropAfter(218), call(Call::normal, "true")), call(Call::startFsm, "true")}},
    };
    struct NamedOutcome {
        Outcome outcome;
        const char* name;
    };
    for (const Kind& kind : kKinds) {
        for (const NamedOutcome& o :
             {NamedOutcome{Outcome::succeeds, "succeeds"}, NamedOutcome{Outcome::failsInSetup, "fails-in-setup"},
              NamedOutcome{Outcome::failsInWrites, "fails-in-writes"},
              NamedOutcome{Outcome::cutByDroppedLink, "is-cut-off"}}) {
            cases.push_back(neighbours(kind, o.outcome, o.name));
        }
    }
    return cases;
}

}  // namespace

const std::vector<LogCase>& logCases() {
    static const std::vector<LogCase> cases = makeCases();
    return cases;
}

const LogCase* findLogCase(const std::string& name) {
    for (const LogCase& played : logCases()) {
        if (played.name == name) {
            return &played;
        }
    }
    return nullptr;
}

std::string methodName(Call call) {
    switch (call) {
        case Call::connect:
            return "nConnectToHW";
        case Call::normal:
        case Call::normalShortArray:
            return "nNormalTriggerCondition";
        case Call::logical:
            return "nLogicalTriggerCondition";
        case Call::advanced:
            return "nAdvancedTriggerCondition";
        case Call::lin:
            return "nLINTriggerCondition";
        case Call::startFsm:
            return "nStartFSM";
        case Call::stopFsm:
            return "nStopFSM";
        case Call::startLinFsm:
            return "nStartLINFSM";
        case Call::quanta:
        case Call::quantaShortArray:
            return "nGetNumberOfQuanta";
        case Call::readTimerCounter:
            return "nReadTimerCounterValue";
        case Call::readHardwareInfo:
            return "nReadHardwareInfo";
        case Call::none:
        case Call::noModule:
            break;
    }
    return {};
}

std::vector<PlayedCall> parsePlayedCalls(const std::string& text) {
    std::vector<PlayedCall> calls;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        PlayedCall played;
        if (fields >> played.method >> played.result >> played.firstLine >> played.lines) {
            calls.push_back(played);
        }
    }
    return calls;
}

std::string playedCallsText(const std::vector<PlayedCall>& calls) {
    std::string text;
    for (const PlayedCall& played : calls) {
        text += played.method + ' ' + played.result + ' ' + std::to_string(played.firstLine) + ' ' +
                std::to_string(played.lines) + '\n';
    }
    return text;
}

}  // namespace zynctl_test
