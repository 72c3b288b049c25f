#include "tests/tools/zynctl/module_stack.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace zynctl_test {
namespace {

using native_test::FakeJavaArray;

constexpr const char* kMethodPrefix = "Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_";

using NormalMethod = jboolean (*)(JNIEnv*, jclass, jshort, jshort, jboolean, jint, jint, jshort, jshortArray,
                                  jshortArray, jshortArray, jshort, jshort, jshort, jint, jshort, jboolean);
using LogicalMethod = jboolean (*)(JNIEnv*, jclass, jshortArray, jshortArray, jbooleanArray, jintArray, jintArray,
                                   jshortArray, jshortArray, jshortArray, jshortArray, jshortArray, jshortArray, jshort,
                                   jint, jshort, jboolean);
using AdvancedMethod = jboolean (*)(JNIEnv*, jclass, jshortArray, jshortArray, jbooleanArray, jintArray, jintArray,
                                    jshortArray, jshortArray, jshortArray, jshortArray, jshortArray, jshortArray,
                                    jlongArray, jlongArray, jlongArray, jlongArray, jshortArray, jshort, jint, jshort,
                                    jshortArray, jboolean);
using LinMethod = jboolean (*)(JNIEnv*, jclass, jshort, jshort, jint, jint, jshort, jshortArray, jshortArray,
                               jshortArray, jshort, jint);
using LinTimingMethod = jboolean (*)(JNIEnv*, jclass, jint, jint, jint, jint, jint, jint);
using StartMethod = jboolean (*)(JNIEnv*, jclass);
using QuantaMethod = jboolean (*)(JNIEnv*, jclass, jintArray);
using TimerCounterMethod = jlong (*)(JNIEnv*, jclass, jint);
using HardwareInfoMethod = jint (*)(JNIEnv*, jclass, jint);

template <class Method>
Method method(void* library, const char* name) {
    void* symbol = ::dlsym(library, (std::string(kMethodPrefix) + name).c_str());
    if (symbol == nullptr) {
        throw std::runtime_error(std::string("libVantrel.so lacks ") + name);
    }
    return reinterpret_cast<Method>(symbol);
}

// A Java array of Element, filled from values.
template <class Element>
class JavaArray {
public:
    template <class Values>
    explicit JavaArray(const Values& values) : array_(static_cast<jsize>(values.size()), sizeof(Element)) {
        for (std::size_t k = 0; k < values.size(); ++k) {
            array_.setElement<Element>(k, static_cast<Element>(values[k]));
        }
    }
    template <class Handle>
    Handle as() {
        return array_.as<Handle>();
    }

private:
    FakeJavaArray array_;
};

// The per-condition arrays of the Logical and Advanced methods.
template <std::size_t N>
struct ConditionArrays {
    explicit ConditionArrays(const std::array<CanCondition, N>& conditions)
        : kind(pick(conditions, &CanCondition::kind)),
          frameFormat(pick(conditions, &CanCondition::frameFormat)),
          idEnabled(pickBool(conditions)),
          idValue1(pick(conditions, &CanCondition::idValue1)),
          idValue2(pick(conditions, &CanCondition::idValue2)),
          idOperator(pick(conditions, &CanCondition::idOperator)),
          dataValue1(bytes(conditions, &CanCondition::dataValue1)),
          dataValue2(bytes(conditions, &CanCondition::dataValue2)),
          dataMask(bytes(conditions, &CanCondition::dataMask)),
          dataOperator(pick(conditions, &CanCondition::dataOperator)),
          dlc(pick(conditions, &CanCondition::dlc)) {}

    template <class Field>
    static std::vector<Field> pick(const std::array<CanCondition, N>& conditions, Field CanCondition::*field) {
        std::vector<Field> values;
        for (const CanCondition& condition : conditions) {
            values.push_back(condition.*field);
        }
        return values;
    }
    static std::vector<jboolean> pickBool(const std::array<CanCondition, N>& conditions) {
        std::vector<jboolean> values;
        for (const CanCondition& condition : conditions) {
            values.push_back(condition.idEnabled ? JNI_TRUE : JNI_FALSE);
        }
        return values;
    }
    static std::vector<jshort> bytes(const std::array<CanCondition, N>& conditions, Bytes CanCondition::*field) {
        std::vector<jshort> values;
        for (const CanCondition& condition : conditions) {
            values.insert(values.end(), (condition.*field).begin(), (condition.*field).end());
        }
        return values;
    }

    JavaArray<jshort> kind, frameFormat;
    JavaArray<jboolean> idEnabled;
    JavaArray<jint> idValue1, idValue2;
    JavaArray<jshort> idOperator, dataValue1, dataValue2, dataMask, dataOperator, dlc;
};

}  // namespace

ModuleStack& ModuleStack::instance() {
    static ModuleStack stack;
    return stack;
}

ModuleStack::ModuleStack() {
    moduleSocket_ = directory_.file("module.sock");
    controlSocket_ = directory_.file("control.sock");
    zynsim_ = std::make_unique<zynsim_test::ZynsimProcess>(
        std::vector<std::string>{"--socket", moduleSocket_, "--control", controlSocket_});
    if (!zynsim_->waitUntilListening()) {
        throw std::runtime_error("zynsim did not start");
    }
    const std::string home = directory_.file("home");
    const std::string logDirectory = home + "/OrvexApplications/DRAVIK/Temp";
    std::filesystem::create_directories(logDirectory);
    logPath_ = logDirectory + "/Vantrel.log";
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("ZYN_SIMULATOR", moduleSocket_.c_str(), 1);
    library_ = ::dlopen(VANTREL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr) {
        throw std::runtime_error(std::string("cannot load libVantrel.so: ") + ::dlerror());
    }
}

void ModuleStack::reset() {
    control(R"({"cmd":"reset"})");
    clearLog();
}

void ModuleStack::poke(std::uint32_t address, std::uint32_t width, std::uint64_t value) {
    control(R"({"cmd":"write","address":)" + std::to_string(address) + R"(,"width":)" + std::to_string(width) +
            R"(,"value":)" + std::to_string(value) + "}");
}

void ModuleStack::control(const std::string& request) {
    const ProgramRun run = test_support::runProgram(ZYNSIM_PROGRAM, {"--control", controlSocket_, "--send", request});
    if (run.exitCode != 0) {
        throw std::runtime_error("zynsim refused " + request + ": " + run.out + run.err);
    }
}

void ModuleStack::clearLog() const {
    std::filesystem::remove(logPath_);
}

bool ModuleStack::normal(const CanCondition& c, const BusSettings& bus) {
    return normalWithDataLength(c, bus, static_cast<jsize>(c.dataValue1.size()));
}

bool ModuleStack::normalWithDataLength(const CanCondition& c, const BusSettings& bus, jsize dataLength) {
    const auto taken = std::min(static_cast<std::size_t>(std::max(dataLength, jsize{0})), Bytes{}.size());
    const auto first = [taken](const Bytes& bytes) {
        return std::vector<jshort>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(taken));
    };
    JavaArray<jshort> data1(first(c.dataValue1));
    JavaArray<jshort> data2(first(c.dataValue2));
    JavaArray<jshort> mask(first(c.dataMask));
    const auto call = method<NormalMethod>(library_, "nNormalTriggerCondition");
    return call(jni_.env(), nullptr, c.kind, c.frameFormat, c.idEnabled ? JNI_TRUE : JNI_FALSE, c.idValue1, c.idValue2,
                c.idOperator, data1.as<jshortArray>(), data2.as<jshortArray>(), mask.as<jshortArray>(), c.dataOperator,
                c.dlc, bus.busProtocol, bus.samplePointLocation, bus.syncJumpWidth,
                bus.ackEnable ? JNI_TRUE : JNI_FALSE) == JNI_TRUE;
}

bool ModuleStack::logical(const std::array<CanCondition, 3>& conditions, const BusSettings& bus) {
    ConditionArrays<3> a(conditions);
    const auto call = method<LogicalMethod>(library_, "nLogicalTriggerCondition");
    return call(jni_.env(), nullptr, a.kind.as<jshortArray>(), a.frameFormat.as<jshortArray>(),
                a.idEnabled.as<jbooleanArray>(), a.idValue1.as<jintArray>(), a.idValue2.as<jintArray>(),
                a.idOperator.as<jshortArray>(), a.dataValue1.as<jshortArray>(), a.dataValue2.as<jshortArray>(),
                a.dataMask.as<jshortArray>(), a.dataOperator.as<jshortArray>(), a.dlc.as<jshortArray>(),
                bus.busProtocol, bus.samplePointLocation, bus.syncJumpWidth,
                bus.ackEnable ? JNI_TRUE : JNI_FALSE) == JNI_TRUE;
}

bool ModuleStack::advanced(const std::array<AdvancedPhrase, 6>& phrases, const BusSettings& bus) {
    std::array<CanCondition, 6> conditions;
    std::vector<jlong> timer0, timer1, counter0, counter1;
    std::vector<jshort> timerCounterOperator, actions;
    for (std::size_t p = 0; p < phrases.size(); ++p) {
        conditions[p] = phrases[p].condition;
        timer0.push_back(phrases[p].timer0);
        timer1.push_back(phrases[p].timer1);
        counter0.push_back(phrases[p].counter0);
        counter1.push_back(phrases[p].counter1);
        timerCounterOperator.push_back(phrases[p].timerCounterOperator);
        actions.insert(actions.end(), phrases[p].actions.begin(), phrases[p].actions.end());
    }
    ConditionArrays<6> a(conditions);
    JavaArray<jlong> t0(timer0), t1(timer1), c0(counter0), c1(counter1);
    JavaArray<jshort> op(timerCounterOperator), codes(actions);
    const auto call = method<AdvancedMethod>(library_, "nAdvancedTriggerCondition");
    return call(jni_.env(), nullptr, a.kind.as<jshortArray>(), a.frameFormat.as<jshortArray>(),
                a.idEnabled.as<jbooleanArray>(), a.idValue1.as<jintArray>(), a.idValue2.as<jintArray>(),
                a.idOperator.as<jshortArray>(), a.dataValue1.as<jshortArray>(), a.dataValue2.as<jshortArray>(),
                a.dataMask.as<jshortArray>(), a.dataOperator.as<jshortArray>(), a.dlc.as<jshortArray>(),
                t0.as<jlongArray>(), t1.as<jlongArray>(), c0.as<jlongArray>(), c1.as<jlongArray>(),
                op.as<jshortArray>(), bus.busProtocol, bus.samplePointLocation, bus.syncJumpWidth,
                codes.as<jshortArray>(), bus.ackEnable ? JNI_TRUE : JNI_FALSE) == JNI_TRUE;
}

bool ModuleStack::lin(const LinProgram& p) {
    const auto timing = method<LinTimingMethod>(library_, "nSetLINTimingInformation");
    timing(jni_.env(), nullptr, p.timing[0], p.timing[1], p.timing[2], p.timing[3], p.timing[4], p.timing[5]);
    JavaArray<jshort> data1(p.dataValue1);
    JavaArray<jshort> data2(p.dataValue2);
    JavaArray<jshort> mask(p.dataMask);
    const auto call = method<LinMethod>(library_, "nLINTriggerCondition");
    return call(jni_.env(), nullptr, p.type, p.checksumControl, p.idValue1, p.idValue2, p.idOperator,
                data1.as<jshortArray>(), data2.as<jshortArray>(), mask.as<jshortArray>(), p.dataOperator,
                p.errorInfoMask) == JNI_TRUE;
}

bool ModuleStack::connect() {
    return method<StartMethod>(library_, "nConnectToHW")(jni_.env(), nullptr) == JNI_TRUE;
}

bool ModuleStack::startFsm() {
    return method<StartMethod>(library_, "nStartFSM")(jni_.env(), nullptr) == JNI_TRUE;
}

bool ModuleStack::stopFsm() {
    return method<StartMethod>(library_, "nStopFSM")(jni_.env(), nullptr) == JNI_TRUE;
}

bool ModuleStack::startLinFsm() {
    return method<StartMethod>(library_, "nStartLINFSM")(jni_.env(), nullptr) == JNI_TRUE;
}

bool ModuleStack::quanta(jint bitRate, jsize length) {
    std::vector<jint> info(static_cast<std::size_t>(length), 0);
    if (!info.empty()) {
        info[0] = bitRate;
    }
    JavaArray<jint> array(info);
    return method<QuantaMethod>(library_, "nGetNumberOfQuanta")(jni_.env(), nullptr, array.as<jintArray>()) == JNI_TRUE;
}

jlong ModuleStack::readTimerCounter(jint selector) {
    return method<TimerCounterMethod>(library_, "nReadTimerCounterValue")(jni_.env(), nullptr, selector);
}

jint ModuleStack::readHardwareInfo(jint selector) {
    return method<HardwareInfoMethod>(library_, "nReadHardwareInfo")(jni_.env(), nullptr, selector);
}

ProgramRun ModuleStack::zynctl(const std::vector<std::string>& arguments) const {
    return test_support::runProgram(ZYNCTL_PROGRAM, arguments);
}

}  // namespace zynctl_test
