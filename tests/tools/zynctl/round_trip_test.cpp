// The round trip: random Normal, Logical, Advanced and LIN arguments go
// through libVantrel.so into the simulated module; `zynctl explain --format
// json` reads them back from the module and from the call's Vantrel.log, and
// the decoded programs must equal what the arguments ask for.
//
// The equivalence (what the encoding cannot keep, and so what is compared):
// - Operators 7 and 8 are the range forms of 1 and 2 with the same operand
//   code; with equal bounds they read back as 1 and 2. Timer and counter
//   conditions load one value into both bounds, so 7 and 8 read as 1 and 2.
// - Range bounds read back ordered (lower, upper), as the encoders load them:
//   identifiers as signed numbers after the standard shift, data as unsigned
//   64-bit values; the order of the two Java values is not kept.
// - A standard identifier reads back as its 11 bits, an extended one as 29,
//   a LIN identifier as 6; timers keep bits 0 to 47, counters 0 to 31.
// - Action codes read back as their effect: the smallest code per register
//   wins, a code that leads to the phrase's own state is the same as none,
//   and codes outside 0 to 13 are none.
// - Arguments a kind does not use (identifier with idEnabled false, data of
//   a kind without data, ...) are not compared: the module never sees them.
// - Phrases: Normal phrase 0; Logical the used conditions in phrases 0..n-1
//   (phrase 0 alone, empty, when none is used); Advanced all six, state s
//   watching 2s and, unless its kind is 18, 2s+1.
// - Bus: busProtocol, sample point, sync jump width and acknowledge for CAN;
//   checksum control and the six timing values for LIN.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <random>

#include "tests/tools/zynctl/module_stack.h"

namespace zynctl_test {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kProgramsPerKind = 100;
constexpr std::uint32_t kSeed = 20261218;
constexpr int kStandardShift = 18;
constexpr std::uint64_t kTimerBits = (std::uint64_t{1} << 48) - 1;
constexpr std::uint64_t kCounterBits = 0xFFFFFFFF;
constexpr jshort kUnused = 18;

class Random {
public:
    explicit Random(std::uint32_t seed) : engine_(seed) {}
    template <class T>
    T in(T low, T high) {
        return static_cast<T>(std::uniform_int_distribution<long long>(low, high)(engine_));
    }
    bool coin() { return in(0, 1) == 1; }
    Bytes bytes() {
        Bytes b{};
        for (jshort& byte : b) {
            byte = in<jshort>(0, 255);
        }
        return b;
    }

private:
    std::mt19937 engine_;
};

std::uint64_t packed(const Bytes& bytes) {
    std::uint64_t value = 0;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        value |= static_cast<std::uint64_t>(bytes[k]) << (8 * k);
    }
    return value;
}

Json byteList(std::uint64_t value) {
    Json list = Json::array();
    for (int k = 0; k < 8; ++k) {
        list.push_back((value >> (8 * k)) & 0xFF);
    }
    return list;
}

int readBackOperator(int op, bool boundsDiffer) {
    if (!boundsDiffer && (op == 7 || op == 8)) {
        return op - 6;
    }
    return op;
}

Json rangeCondition(const char* type, int op, long long first, long long second) {
    long long lower = first;
    long long upper = first;
    if (op == 7 || op == 8) {
        lower = std::min(first, second);
        upper = std::max(first, second);
    }
    return Json{{"type", type}, {"operator", readBackOperator(op, lower != upper)}, {"lower", lower}, {"upper", upper}};
}

Json dataCondition(int op, const Bytes& value1, const Bytes& value2, const Bytes& mask) {
    std::uint64_t lower = packed(value1);
    std::uint64_t upper = lower;
    if (op == 7 || op == 8) {
        lower = std::min(packed(value1), packed(value2));
        upper = std::max(packed(value1), packed(value2));
    }
    return Json{{"type", "data"},
                {"operator", readBackOperator(op, lower != upper)},
                {"lower", byteList(lower)},
                {"upper", byteList(upper)},
                {"mask", byteList(packed(mask))}};
}

bool usesIdentifier(int kind) {
    return kind == 2 || kind == 4 || kind == 5 || kind == 6 || kind == 9 || kind == 11 || kind == 12;
}

const char* frameTypeName(int code) {
    constexpr std::array<const char*, 5> kNames{"frame-type bit 1 (kind 13)", "standard frame", "extended frame",
                                                "frame type 3 (kind 6, standard)", "frame type 4 (kind 6, extended)"};
    return kNames[static_cast<std::size_t>(code)];
}

struct ProgramKind {
    bool normal = false;  // frame type with every identifier kind, error conditions
};

// What one CAN condition asks of its phrase, in the decoder's terms.
Json expectedConditions(const CanCondition& c, ProgramKind program) {
    Json conditions = Json::array();
    const bool standard = c.frameFormat == 1;
    int frameType = -1;
    if (c.kind == 6) {
        frameType = standard ? 3 : 4;
    } else if (c.kind == 13) {
        frameType = 0;
    } else if (usesIdentifier(c.kind) && (program.normal || c.idEnabled) &&
               (c.frameFormat == 1 || c.frameFormat == 2)) {
        frameType = c.frameFormat;
    }
    if (frameType >= 0) {
        conditions.push_back(Json{{"type", "frameType"}, {"frameType", frameTypeName(frameType)}});
    }
    if (c.idEnabled && usesIdentifier(c.kind)) {
        const int shift = standard ? kStandardShift : 0;
        Json id = rangeCondition("identifier", c.idOperator, static_cast<long long>(c.idValue1) << shift,
                                 static_cast<long long>(c.idValue2) << shift);
        id["lower"] = id["lower"].get<long long>() >> shift;
        id["upper"] = id["upper"].get<long long>() >> shift;
        conditions.push_back(id);
    }
    if (c.kind == 3 || c.kind == 4 || c.kind == 5) {
        conditions.push_back(dataCondition(c.dataOperator, c.dataValue1, c.dataValue2, c.dataMask));
    }
    if (c.kind == 5) {
        conditions.push_back(Json{{"type", "dlc"}, {"dlcs", {c.dlc}}});
    }
    if (c.kind == 1) {
        conditions.push_back(Json{{"type", "event"}});
    }
    constexpr std::array<int, 6> kErrorBits{14, 3, 5, 0, 2, 6};
    if (program.normal && c.kind >= 7 && c.kind <= 12) {
        conditions.push_back(
            Json{{"type", "errorConditions"},
                 {"conditions", {Json{{"kind", c.kind}, {"bit", kErrorBits[static_cast<std::size_t>(c.kind - 7)]}}}}});
    }
    return conditions;
}

// The decoded condition, cut to what the equivalence compares.
Json comparable(const Json& condition) {
    Json kept;
    for (const char* key :
         {"type", "frameType", "operator", "lower", "upper", "mask", "dlcs", "conditions", "number", "value"}) {
        if (condition.contains(key)) {
            kept[key] = condition[key];
        }
    }
    return kept;
}

Json sorted(Json list) {
    std::sort(list.begin(), list.end(), [](const Json& a, const Json& b) { return a.dump() < b.dump(); });
    return list;
}

struct ExpectedPhrase {
    Json conditions = Json::array();
    Json actions = Json::array();
    std::uint64_t nextState = 0;
};

Json comparablePhrases(const Json& side) {
    Json phrases = Json::object();
    for (const Json& phrase : side["phrases"]) {
        Json conditions = Json::array();
        for (const Json& condition : phrase["conditions"]) {
            conditions.push_back(comparable(condition));
        }
        phrases[phrase["phrase"].dump()] = Json{{"conditions", sorted(conditions)},
                                                {"actions", sorted(phrase["actions"])},
                                                {"nextState", phrase["nextState"]}};
    }
    return phrases;
}

Json expectedPhrases(const std::vector<ExpectedPhrase>& phrases) {
    Json all = Json::object();
    for (std::size_t p = 0; p < phrases.size(); ++p) {
        all[std::to_string(p)] = Json{{"conditions", sorted(phrases[p].conditions)},
                                      {"actions", sorted(phrases[p].actions)},
                                      {"nextState", phrases[p].nextState}};
    }
    return all;
}

Json expectedCanBus(const BusSettings& bus) {
    return Json{{"busProtocol", bus.busProtocol},
                {"samplePointLocation", bus.samplePointLocation},
                {"syncJumpWidth", bus.syncJumpWidth},
                {"ackEnable", bus.ackEnable}};
}

Json comparableCanBus(const Json& bus) {
    return Json{{"busProtocol", bus["busProtocol"]},
                {"samplePointLocation", bus["samplePointLocation"]},
                {"syncJumpWidth", bus["syncJumpWidth"]},
                {"ackEnable", bus["ackEnable"]}};
}

BusSettings randomBus(Random& random) {
    return BusSettings{random.in<jshort>(1, 3), random.in(0, 255), random.in<jshort>(0, 255), random.coin()};
}

CanCondition randomCondition(Random& random, jshort kind) {
    CanCondition c;
    c.kind = kind;
    c.frameFormat = random.in<jshort>(1, 2);
    c.idEnabled = random.coin();
    const jint idLimit = c.frameFormat == 1 ? 0x7FF : 0x1FFFFFFF;
    c.idValue1 = random.in(0, idLimit);
    // Equal values now and then, so that the range forms meet their plain forms.
    c.idValue2 = random.in(0, 3) == 0 ? c.idValue1 : random.in(0, idLimit);
    c.idOperator = random.in<jshort>(1, 8);
    c.dataValue1 = random.bytes();
    c.dataValue2 = random.in(0, 3) == 0 ? c.dataValue1 : random.bytes();
    c.dataMask = random.bytes();
    c.dataOperator = random.in<jshort>(1, 8);
    c.dlc = random.in<jshort>(0, 8);
    return c;
}

// Explains the module and the call's log; both must give `check` no failure.
template <class Check>
void explainBothWays(ModuleStack& stack, const std::string& what, Check check) {
    const ProgramRun fromModule = stack.zynctl({"explain", "--format", "json"});
    ASSERT_EQ(fromModule.exitCode, 0) << what << fromModule.err;
    check(Json::parse(fromModule.out), "module: " + what);
    const ProgramRun fromLog = stack.zynctl({"explain", "--log", stack.logPath(), "--format", "json"});
    ASSERT_EQ(fromLog.exitCode, 0) << what << fromLog.err;
    check(Json::parse(fromLog.out), "log: " + what);
}

class RoundTrip : public testing::Test {
protected:
    RoundTrip() { stack.reset(); }
    ModuleStack& stack = ModuleStack::instance();
    Random random{kSeed};
};

TEST_F(RoundTrip, NormalPrograms) {
    for (int n = 0; n < kProgramsPerKind && !HasFatalFailure(); ++n) {
        const CanCondition condition = randomCondition(random, random.in<jshort>(1, 13));
        const BusSettings bus = randomBus(random);
        stack.clearLog();
        ASSERT_TRUE(stack.normal(condition, bus));
        ExpectedPhrase phrase;
        phrase.conditions = expectedConditions(condition, {true});
        phrase.actions.push_back(Json{{"action", "fire"}});
        const Json expected = expectedPhrases({phrase});
        explainBothWays(stack, "Normal kind " + std::to_string(condition.kind),
                        [&](const Json& got, const std::string& what) {
                            EXPECT_EQ(comparablePhrases(got["can"]), expected) << what;
                            EXPECT_EQ(comparableCanBus(got["can"]["bus"]), expectedCanBus(bus)) << what;
                            EXPECT_EQ(got["can"]["running"], true) << what;
                            EXPECT_EQ(got["can"]["unmapped"], Json::array()) << what;
                        });
    }
}

TEST_F(RoundTrip, LogicalPrograms) {
    for (int n = 0; n < kProgramsPerKind && !HasFatalFailure(); ++n) {
        std::array<CanCondition, 3> conditions;
        std::vector<ExpectedPhrase> phrases;
        for (CanCondition& condition : conditions) {
            const jshort kind = random.in(0, 3) == 0 ? kUnused : random.in<jshort>(1, 13);
            condition = randomCondition(random, kind);
            if (kind != kUnused) {
                ExpectedPhrase phrase;
                phrase.conditions = expectedConditions(condition, {false});
                phrase.actions.push_back(Json{{"action", "fire"}});
                phrases.push_back(phrase);
            }
        }
        if (phrases.empty()) {
            phrases.push_back(ExpectedPhrase{Json::array(), Json::array({Json{{"action", "fire"}}}), 0});
        }
        const BusSettings bus = randomBus(random);
        stack.clearLog();
        ASSERT_TRUE(stack.logical(conditions, bus));
        const Json expected = expectedPhrases(phrases);
        explainBothWays(stack, "Logical program " + std::to_string(n), [&](const Json& got, const std::string& what) {
            EXPECT_EQ(comparablePhrases(got["can"]), expected) << what;
            EXPECT_EQ(comparableCanBus(got["can"]["bus"]), expectedCanBus(bus)) << what;
            EXPECT_EQ(got["can"]["unmapped"], Json::array()) << what;
        });
    }
}

// The action registers a phrase's three codes leave, as the decoder names them.
Json expectedActions(const std::array<jshort, 3>& codes) {
    const auto has = [&](int code) { return std::find(codes.begin(), codes.end(), code) != codes.end(); };
    Json actions = Json::array();
    if (has(0)) {
        actions.push_back(Json{{"action", "fire and stop"}, {"code", 0}});
    }
    struct Choice {
        const char* target;
        std::array<int, 3> codes;
        std::array<int, 3> values;
    };
    constexpr std::array<Choice, 4> kChoices{{
        {"timer 0", {1, 3, -1}, {2, 4, 0}},
        {"timer 1", {2, 4, -1}, {2, 4, 0}},
        {"counter 0", {5, 7, 9}, {1, 2, 3}},
        {"counter 1", {6, 8, 10}, {1, 2, 3}},
    }};
    for (const Choice& choice : kChoices) {
        for (std::size_t k = 0; k < choice.codes.size(); ++k) {
            if (choice.codes[k] >= 0 && has(choice.codes[k])) {
                actions.push_back(
                    Json{{"action", choice.target}, {"value", choice.values[k]}, {"code", choice.codes[k]}});
                break;
            }
        }
    }
    return actions;
}

std::uint64_t expectedNextState(const std::array<jshort, 3>& codes, std::size_t phrase) {
    for (const jshort code : std::array<jshort, 3>{11, 12, 13}) {
        if (std::find(codes.begin(), codes.end(), code) != codes.end()) {
            return static_cast<std::uint64_t>(code - 11);
        }
    }
    return phrase / 2;
}

Json timerCounterCondition(jshort kind, const AdvancedPhrase& phrase) {
    constexpr std::array<const char*, 4> kTypes{"timer", "timer", "counter", "counter"};
    const auto index = static_cast<std::size_t>(kind - 14);
    const std::array<std::uint64_t, 4> values{static_cast<std::uint64_t>(phrase.timer0) & kTimerBits,
                                              static_cast<std::uint64_t>(phrase.timer1) & kTimerBits,
                                              static_cast<std::uint64_t>(phrase.counter0) & kCounterBits,
                                              static_cast<std::uint64_t>(phrase.counter1) & kCounterBits};
    return Json{{"type", kTypes[index]},
                {"operator", readBackOperator(phrase.timerCounterOperator, false)},
                {"number", index % 2},
                {"value", values[index]}};
}

TEST_F(RoundTrip, AdvancedPrograms) {
    for (int n = 0; n < kProgramsPerKind && !HasFatalFailure(); ++n) {
        std::array<AdvancedPhrase, 6> phrases;
        std::vector<ExpectedPhrase> expected(6);
        int dataConditions = 0;
        for (std::size_t p = 0; p < phrases.size(); ++p) {
            jshort kind = random.in<jshort>(1, p >= 2 ? 18 : 13);
            // The data comparators take four data conditions at the most.
            if ((kind == 3 || kind == 4 || kind == 5) && ++dataConditions > 4) {
                kind = kUnused;
            }
            AdvancedPhrase& phrase = phrases[p];
            phrase.condition = randomCondition(random, kind);
            phrase.timer0 = random.in<jlong>(0, std::numeric_limits<jlong>::max());
            phrase.timer1 = random.in<jlong>(0, std::numeric_limits<jlong>::max());
            phrase.counter0 = random.in<jlong>(0, std::numeric_limits<jlong>::max());
            phrase.counter1 = random.in<jlong>(0, std::numeric_limits<jlong>::max());
            phrase.timerCounterOperator = random.in<jshort>(1, 8);
            for (jshort& code : phrase.actions) {
                code = random.in<jshort>(0, 2) == 0 ? 14 : random.in<jshort>(0, 13);
            }
            expected[p].conditions = kind >= 14 && kind <= 17 ? Json::array({timerCounterCondition(kind, phrase)})
                                                              : expectedConditions(phrase.condition, {false});
            expected[p].actions = expectedActions(phrase.actions);
            expected[p].nextState = expectedNextState(phrase.actions, p);
        }
        // A state watches its second phrase only when that phrase is used.
        std::vector<ExpectedPhrase> listed;
        Json states = Json::array();
        for (std::size_t s = 0; s < 3; ++s) {
            Json watched = Json::array({2 * s});
            if (phrases[2 * s + 1].condition.kind != kUnused) {
                watched.push_back(2 * s + 1);
            }
            states.push_back(watched);
        }
        Json expectedAll = Json::object();
        for (const Json& watched : states) {
            for (const Json& p : watched) {
                const ExpectedPhrase& phrase = expected[p.get<std::size_t>()];
                expectedAll[p.dump()] = Json{{"conditions", sorted(phrase.conditions)},
                                             {"actions", sorted(phrase.actions)},
                                             {"nextState", phrase.nextState}};
            }
        }
        const BusSettings bus = randomBus(random);
        stack.clearLog();
        ASSERT_TRUE(stack.advanced(phrases, bus));
        explainBothWays(stack, "Advanced program " + std::to_string(n), [&](const Json& got, const std::string& what) {
            EXPECT_EQ(comparablePhrases(got["can"]), expectedAll) << what;
            Json gotStates = Json::array();
            for (const Json& state : got["can"]["states"]) {
                gotStates.push_back(state["phrases"]);
            }
            EXPECT_EQ(gotStates, states) << what;
            EXPECT_EQ(got["can"]["running"], false) << what;
            EXPECT_EQ(got["can"]["unmapped"], Json::array()) << what;
        });
    }
}

TEST_F(RoundTrip, LinPrograms) {
    constexpr std::array<jint, 6> kTimingLimits{0xFFFF, 0xFFFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    for (int n = 0; n < kProgramsPerKind && !HasFatalFailure(); ++n) {
        LinProgram program;
        program.type = random.in<jshort>(1, 5);
        program.checksumControl = random.in<jshort>(0, 1);
        program.idValue1 = random.in(0, 63);
        program.idValue2 = random.in(0, 3) == 0 ? program.idValue1 : random.in(0, 63);
        program.idOperator = random.in<jshort>(1, 8);
        program.dataValue1 = random.bytes();
        program.dataValue2 = random.in(0, 3) == 0 ? program.dataValue1 : random.bytes();
        program.dataMask = random.bytes();
        program.dataOperator = random.in<jshort>(1, 8);
        program.errorInfoMask = random.in(1, std::numeric_limits<jint>::max());
        for (std::size_t k = 0; k < program.timing.size(); ++k) {
            program.timing[k] = random.in(0, kTimingLimits[k]);
        }
        Json conditions = Json::array();
        if (program.type == 1 || program.type == 3) {
            conditions.push_back(rangeCondition("identifier", program.idOperator, program.idValue1, program.idValue2));
        }
        if (program.type == 2 || program.type == 3) {
            conditions.push_back(
                dataCondition(program.dataOperator, program.dataValue1, program.dataValue2, program.dataMask));
        }
        if (program.type >= 4) {
            conditions.push_back(Json{{"type", "errorInformation"}, {"mask", program.errorInfoMask}});
        }
        const Json expected =
            expectedPhrases({ExpectedPhrase{conditions, Json::array({Json{{"action", "fire and stop"}}}), 0}});
        const Json type = program.type >= 4 ? Json("4 or 5") : Json(program.type);
        stack.clearLog();
        ASSERT_TRUE(stack.lin(program));
        explainBothWays(stack, "LIN type " + std::to_string(program.type),
                        [&](const Json& got, const std::string& what) {
                            const Json& lin = got["lin"];
                            EXPECT_EQ(comparablePhrases(lin), expected) << what;
                            EXPECT_EQ(lin["triggerType"], type) << what;
                            EXPECT_EQ(lin["bus"]["checksumControl"], program.checksumControl) << what;
                            EXPECT_EQ(lin["bus"]["timing"], Json(program.timing)) << what;
                            EXPECT_EQ(lin["running"], true) << what;
                            EXPECT_EQ(lin["unmapped"], Json::array()) << what;
                        });
    }
}

}  // namespace
}  // namespace zynctl_test
