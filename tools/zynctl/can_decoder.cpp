// The CAN trigger program: three states of up to eight phrase slots, six
// phrases with their evaluators, comparators and actions, put together from
// the parts of can_decoder_parts.h.
#include <algorithm>
#include <string>
#include <vector>

#include "module_map/run_control.h"
#include "module_map/trigger_program.h"
#include "tools/zynctl/can_decoder_parts.h"
#include "tools/zynctl/explained_registers.h"
#include "tools/zynctl/program_decoder.h"

namespace zynctl {
namespace {

constexpr std::uint64_t kCanOperator = module_map::program::kPhraseOperator;

Json decodePhrase(FieldReader& fields, std::uint32_t p) {
    Json phrase{{"phrase", p}};
    const auto op = fields(reg::TPCanOperator, p);
    phrase["operator"] = op ? Json(*op) : Json();
    if (op && *op != kCanOperator) {
        fields.unmapped(reg::TPCanOperator, p, *op,
                        "every CAN program writes operator " + std::to_string(kCanOperator));
    }
    phrase["conditions"] = decodeCanConditions(fields, p);
    decodeCanActions(fields, p, phrase);
    return phrase;
}

// An evaluator register, named "TPEval...", which every phrase has.
bool phraseEvaluator(const ExplainedRegister& row) {
    return row.field.name.starts_with("TPEval") && row.instances == kPhraseCount;
}

// Every CAN program clears the evaluators of all six phrases first, so one
// set in a phrase no state watches was left by something else.
void unwatchedEvaluators(const RegisterImage& image, const std::vector<std::uint32_t>& watched, Json& leftovers) {
    for (const ExplainedRegister& row : kExplainedRegisters) {
        if (!phraseEvaluator(row)) {
            continue;
        }
        for (std::uint32_t phrase = 0; phrase < kPhraseCount; ++phrase) {
            const auto value = image.named(row.field, phrase);
            if (value && *value != 0 && std::find(watched.begin(), watched.end(), phrase) == watched.end()) {
                leftovers.push_back(Json{{"register", row.field.name}, {"instance", phrase}, {"value", *value}});
            }
        }
    }
}

}  // namespace

Json decodeCan(const RegisterImage& image) {
    FieldReader fields(image);
    Json can;
    can["bus"] = decodeCanBus(fields);
    const auto control = fields(reg::TriggerFsmControl, 0);
    can["running"] = control ? Json(*control == module_map::run_control::kMachineStart) : Json();
    can["triggerOutput"] = decodeTriggerOutput(fields);
    CanStates states = decodeCanStates(fields);
    can["states"] = std::move(states.list);
    Json phrases = Json::array();
    for (std::uint32_t phrase : states.phrases) {
        phrases.push_back(decodePhrase(fields, phrase));
    }
    can["phrases"] = std::move(phrases);
    markReachableStates(can);
    addFindings(can, image, fields, false);
    unwatchedEvaluators(image, states.phrases, can["leftovers"]);
    return can;
}

}  // namespace zynctl
