// The explanation in words, one line per phrase of each state.
#include <sstream>

#include "tools/zynctl/call_summary.h"
#include "tools/zynctl/explanation.h"
#include "tools/zynctl/phrase_words.h"

namespace zynctl {
namespace {

std::string value(const Json& field) {
    if (field.is_null()) {
        return "unknown";
    }
    if (field.is_boolean()) {
        return field.get<bool>() ? "on" : "off";
    }
    if (field.is_string()) {
        return field.get<std::string>();
    }
    return field.dump();
}

std::string machine(const Json& running) {
    if (running.is_null()) {
        return "state machine unknown";
    }
    return running.get<bool>() ? "state machine running" : "state machine stopped";
}

const Json* phraseOf(const Json& side, const Json& number) {
    for (const Json& phrase : side["phrases"]) {
        if (phrase["phrase"] == number) {
            return &phrase;
        }
    }
    return nullptr;
}

void phraseLines(std::ostream& out, const Json& side) {
    for (const Json& state : side["states"]) {
        const auto own = state["state"].get<std::uint64_t>();
        const std::string reach = state["reachable"].get<bool>() ? "" : " (no phrase action leads here)";
        for (const Json& number : state["phrases"]) {
            const Json* phrase = phraseOf(side, number);
            if (phrase == nullptr) {
                continue;
            }
            std::string actions = actionWords(*phrase);
            if (!(firesAndStops(*phrase) && (*phrase)["nextState"] == own)) {
                actions += (actions.empty() ? "" : ", ") + stateWords(*phrase, own);
            }
            out << "  state " << own << reach << " watches phrase " << number.dump() << ": " << conditionWords(*phrase)
                << " -> " << actions << '\n';
        }
    }
}

void registerList(std::ostream& out, const Json& list, const char* heading, bool withReason) {
    if (list.empty()) {
        return;
    }
    out << "  " << heading << ":\n";
    for (const Json& entry : list) {
        out << "    " << entry["register"].get<std::string>() << '[' << entry["instance"].dump() << ']';
        if (entry.contains("value")) {
            out << " = " << entry["value"].dump() << " (" << hex(entry["value"].get<std::uint64_t>()) << ')';
        }
        if (withReason) {
            out << ": " << entry["reason"].get<std::string>();
        }
        out << '\n';
    }
}

void sideFooter(std::ostream& out, const Json& side) {
    registerList(out, side["unmapped"], "not written by any program of this system", true);
    registerList(out, side["leftovers"], "left over from an earlier program (outside the program above)", false);
    registerList(out, side["unknown"], "not written by this call (the log cannot show them)", false);
}

void canSide(std::ostream& out, const Json& can) {
    out << "CAN trigger program (" << machine(can["running"]) << ")\n";
    const Json& bus = can["bus"];
    out << "  bus: protocol " << value(bus["busProtocol"]) << ", transceiver " << value(bus["transceiver"]) << ", Vbat "
        << value(bus["vbatEnable"]) << "/" << value(bus["vbatSenseSource"]) << ", sample point "
        << value(bus["samplePointLocation"]) << " (" << value(bus["numSamplePoints"]) << " sample), sync jump width "
        << value(bus["syncJumpWidth"]) << ", sync segment " << value(bus["syncSegment"]) << ", acknowledge "
        << value(bus["ackEnable"]) << ", error frames " << value(bus["errorFrameEnable"]) << '\n';
    const Json& clocking = bus["clocking"];
    if (clocking.is_null()) {
        out << "  clocking: not known\n";
    } else if (clocking.contains("words")) {
        out << "  clocking: " << clocking["words"].get<std::string>() << '\n';
    } else {
        out << "  clocking: " << clocking["actualBitRate"].dump() << " bit/s (requested "
            << clocking["requestedBitRate"].dump() << "), " << clocking["quantaPerBit"].dump()
            << " quanta per bit, prescaler " << clocking["prescaler"].dump() << '\n';
    }
    const Json& output = can["triggerOutput"];
    out << "  trigger output: initial value " << value(output["initialValue"]) << ", pulse behaviour "
        << value(output["pulseBehavior"]) << ", duration " << value(output["duration"]) << ", synchronisation "
        << value(output["synchronization"]) << '\n';
    phraseLines(out, can);
    sideFooter(out, can);
}

void linSide(std::ostream& out, const Json& lin) {
    out << "LIN trigger program (" << machine(lin["running"]) << ", trigger type " << value(lin["triggerType"])
        << ")\n";
    const Json& bus = lin["bus"];
    out << "  bus: checksum control " << value(bus["checksumControl"]) << ", protocol control "
        << value(bus["busProtocolControlMore"]) << ", timing";
    for (const Json& timing : bus["timing"]) {
        out << ' ' << value(timing);
    }
    out << '\n';
    if (lin["clearedByCanBusSetup"] == true) {
        out << "  a later CAN program's bus setup cleared the LIN conditions and the LIN stop action\n";
    }
    phraseLines(out, lin);
    sideFooter(out, lin);
}

std::string heading(const Json& source) {
    if (source["kind"] == "module") {
        return "ZYN module, read through the driver";
    }
    std::string text = source["file"].get<std::string>() + ", call " + source["call"].dump() + " of " +
                       source["calls"].dump() + " (line " + source["firstLine"].dump() + ")";
    if (!source["program"].is_null()) {
        text += ": " + source["program"].get<std::string>() + " trigger program";
    }
    return text;
}

}  // namespace

std::string renderText(const Json& explanation) {
    std::ostringstream out;
    const Json& source = explanation["source"];
    out << heading(source) << '\n';
    if (source["kind"] == "log") {
        const std::string result = source["result"].get<std::string>();
        out << "the call: " << source["method"].get<std::string>()
            << (result == kCannotTell ? " (result: " : " (returned ") << result
            << "): " << source["did"].get<std::string>() << '\n';
    }
    for (const Json& note : explanation["notes"]) {
        out << "note: " << note.get<std::string>() << '\n';
    }
    if (!explanation["can"].is_null()) {
        canSide(out, explanation["can"]);
    } else if (explanation["source"]["kind"] == "module") {
        out << "CAN trigger program: none (every phrase operator is 0)\n";
    }
    if (!explanation["lin"].is_null()) {
        linSide(out, explanation["lin"]);
    } else if (explanation["source"]["kind"] == "module") {
        out << "LIN trigger program: none (its operator and actions are 0)\n";
    }
    if (explanation.contains("writes")) {
        for (const Json& write : explanation["writes"]) {
            out << "  line " << write["line"].dump() << ": " << write["field"].get<std::string>() << " = "
                << write["value"].dump() << " (" << write["bits"].dump() << " bits)\n";
        }
    }
    return out.str();
}

}  // namespace zynctl
