// The CAN side's states, each up to eight phrase slots, which of them the
// machine can reach, and the actions of a phrase with the state it goes to.
#include <algorithm>
#include <array>
#include <string>

#include "module_map/action_codes.h"
#include "module_map/trigger_program.h"
#include "tools/zynctl/can_decoder_parts.h"
#include "tools/zynctl/explained_registers.h"

namespace zynctl {
namespace {

namespace program = module_map::program;

constexpr std::uint64_t kFireTriggerOutput = program::kTriggerOutFire;
constexpr std::uint64_t kTriggerOutputIdle = program::kTriggerOutIdle;

// What the timer and counter action registers act on, in the order the
// Advanced program writes them.
struct ActionTarget {
    module_map::Field target;
    const char* text;
};
constexpr std::array<ActionTarget, 4> kTimerCounterActionTargets{{
    {reg::TPCanActionTimer0, "timer 0"},
    {reg::TPCanActionTimer1, "timer 1"},
    {reg::TPCanActionCounter0, "counter 0"},
    {reg::TPCanActionCounter1, "counter 1"},
}};

bool listed(const std::vector<std::uint32_t>& phrases, std::uint64_t phrase) {
    return std::find(phrases.begin(), phrases.end(), phrase) != phrases.end();
}

// A slot names a phrase, or holds the -1 of an empty slot (a Logical program
// without conditions).
std::string slotReason(const module_map::Field& slot) {
    return "a state slot names phrases 0 to " + std::to_string(kPhraseCount - 1) + " (or " +
           std::to_string(allOnes(slot)) + ", the -1 of an empty slot)";
}

// The trigger-output and stop actions.
void fireAndStop(FieldReader& fields, std::uint32_t p, Json& list) {
    const auto triggerOut = fields(reg::TPCanActionTriggerOut, p);
    const auto stop = fields(reg::TPCanActionStopFsm, p);
    if (!triggerOut || !stop) {
        return;
    }
    if (*triggerOut == kFireTriggerOutput && *stop == program::kStopMachine) {
        list.push_back(Json{{"action", "fire and stop"}, {"code", module_map::action::kFireAndStop}});
    } else if (*triggerOut == kFireTriggerOutput) {
        list.push_back(Json{{"action", "fire"}});
    } else if (*triggerOut != kTriggerOutputIdle) {
        fields.unmapped(
            reg::TPCanActionTriggerOut, p, *triggerOut,
            "the programs write " + std::to_string(kTriggerOutputIdle) + " or " + std::to_string(kFireTriggerOutput));
    } else if (*stop != 0) {
        fields.unmapped(reg::TPCanActionStopFsm, p, *stop,
                        "the programs stop the machine only together with firing the trigger output");
    }
}

void timerCounterActions(FieldReader& fields, std::uint32_t p, Json& list) {
    for (const ActionTarget& action : kTimerCounterActionTargets) {
        const auto value = fields(action.target, p);
        if (!value || *value == 0) {
            continue;
        }
        using module_map::action::ActionCode;
        const auto& codes = module_map::action::kActionCodes;
        const auto row = std::find_if(codes.begin(), codes.end(), [&](const ActionCode& candidate) {
            return candidate.target.address == action.target.address && candidate.value == *value;
        });
        if (row == codes.end()) {
            fields.unmapped(action.target, p, *value, "outside the action table");
            continue;
        }
        list.push_back(Json{{"action", action.text}, {"value", row->value}, {"code", row->code}});
    }
}

}  // namespace

CanStates decodeCanStates(FieldReader& fields) {
    CanStates states;
    for (std::uint32_t state = 0; state < kCanStateCount; ++state) {
        Json slots = Json::array();
        std::vector<std::uint32_t> phrases;
        bool known = true;
        bool anySet = false;
        for (const module_map::Field& slot : program::kCanStateSlots) {
            const auto value = state == 0 ? fields(slot, state) : fields.probe(slot, state);
            if (!value) {
                known = false;
                break;
            }
            anySet = anySet || *value != 0;
            if (*value == allOnes(slot)) {
                slots.push_back(nullptr);
                continue;
            }
            slots.push_back(*value);
            if (*value >= kPhraseCount) {
                fields.unmapped(slot, state, *value, slotReason(slot));
            } else if (!listed(phrases, *value)) {
                phrases.push_back(static_cast<std::uint32_t>(*value));
            }
        }
        // States 1 and 2 are shown when a program wrote them; a reachable
        // one is added below if its slots are all 0.
        if (!known || (state != 0 && !anySet)) {
            continue;
        }
        for (std::uint32_t phrase : phrases) {
            if (!listed(states.phrases, phrase)) {
                states.phrases.push_back(phrase);
            }
        }
        states.list.push_back(Json{{"state", state}, {"slots", slots}, {"phrases", phrases}});
    }
    return states;
}

void markReachableStates(Json& can) {
    std::vector<std::uint64_t> reachable{0};
    for (std::size_t next = 0; next < reachable.size(); ++next) {
        for (const Json& state : can["states"]) {
            if (state["state"] != reachable[next]) {
                continue;
            }
            for (const Json& phrase : can["phrases"]) {
                const auto& watched = state["phrases"];
                if (std::find(watched.begin(), watched.end(), phrase["phrase"]) == watched.end() ||
                    phrase["nextState"].is_null()) {
                    continue;
                }
                const auto target = phrase["nextState"].get<std::uint64_t>();
                if (std::find(reachable.begin(), reachable.end(), target) == reachable.end()) {
                    reachable.push_back(target);
                }
            }
        }
    }
    for (Json& state : can["states"]) {
        state["reachable"] =
            std::find(reachable.begin(), reachable.end(), state["state"].get<std::uint64_t>()) != reachable.end();
    }
}

void decodeCanActions(FieldReader& fields, std::uint32_t p, Json& phrase) {
    Json list = Json::array();
    fireAndStop(fields, p, list);
    timerCounterActions(fields, p, list);
    phrase["actions"] = std::move(list);
    const auto state = fields(reg::TPCanActionState, p);
    Json next;
    if (state && *state < kCanStateCount) {
        next = *state;
    } else if (state) {
        fields.unmapped(reg::TPCanActionState, p, *state,
                        "the programs go to states 0 to " + std::to_string(kCanStateCount - 1));
    }
    phrase["nextState"] = next;
}

}  // namespace zynctl
