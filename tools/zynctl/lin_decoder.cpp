// The LIN trigger program: one phrase in state 0 with an identifier, data or
// error-information condition, firing the trigger output and stopping.
#include <string>

#include "module_map/run_control.h"
#include "module_map/trigger_program.h"
#include "tools/zynctl/explained_registers.h"
#include "tools/zynctl/program_decoder.h"

namespace zynctl {
namespace {

namespace program = module_map::program;

constexpr std::uint64_t kLinOperator = program::kPhraseOperator;
constexpr std::uint64_t kFireTriggerOutput = program::kTriggerOutFire;
constexpr std::uint64_t kStopMachine = program::kStopMachine;
constexpr std::uint64_t kErrorInfoEnabled = program::kEnable4BitEvaluator;
// The LIN program's one phrase, its comparators and its one state: every LIN
// register is written at this instance.
constexpr std::uint32_t kLin = 0;

class LinDecoder {
public:
    explicit LinDecoder(const RegisterImage& image) : image_(image), fields_(image) {}

    Json decode() {
        Json lin;
        lin["bus"] = bus();
        const auto run = fields_.fieldValue(module_map::field::LinFsmControl);
        lin["running"] = run ? Json(*run == module_map::run_control::kMachineStart) : Json();
        Json slots = Json::array();
        for (const module_map::Field& slot : program::kLinStateSlots) {
            const auto value = fields_(slot, kLin);
            slots.push_back(value ? Json(*value) : Json());
            if (value && *value != kLin) {
                fields_.unmapped(slot, kLin, *value,
                                 "the LIN program lists phrase " + std::to_string(kLin) + " in every slot");
            }
        }
        lin["states"] =
            Json::array({Json{{"state", kLin}, {"slots", slots}, {"phrases", {kLin}}, {"reachable", true}}});
        Json phrase = decodePhrase();
        lin["triggerType"] = triggerType(phrase["conditions"]);
        lin["phrases"] = Json::array({std::move(phrase)});
        lin["clearedByCanBusSetup"] = clearedByCanBusSetup_;
        addFindings(lin, image_, fields_, true);
        return lin;
    }

private:
    Json bus() {
        Json bus;
        const auto checksum = fields_(reg::LinProtocolChecksumCtrl, kLin);
        bus["checksumControl"] = checksum ? Json(*checksum) : Json();
        const auto more = fields_(reg::BusProtocolControlMore, kLin);
        bus["busProtocolControlMore"] = more ? Json(*more) : Json();
        Json timing = Json::array();
        for (const module_map::Field& field : kLinTimingFields) {
            const auto value = image_.field(field.address, field.width);
            timing.push_back(value ? Json(*value) : Json());
        }
        bus["timing"] = std::move(timing);
        return bus;
    }

    Json decodePhrase() {
        Json phrase{{"phrase", kLin}};
        const auto op = fields_(reg::TPLinOperator, kLin);
        phrase["operator"] = op ? Json(*op) : Json();
        if (op && *op != kLinOperator) {
            fields_.unmapped(reg::TPLinOperator, kLin, *op,
                             "the LIN program writes operator " + std::to_string(kLinOperator));
        }
        Json conditions = Json::array();
        identifier(conditions);
        data(conditions);
        errorInformation(conditions);
        for (const module_map::Field& evaluator :
             {reg::TPEvalLinEventJustPosted, reg::TPEvalLinEventTypeMR, reg::TPEvalLinEventDurationMR}) {
            const auto value = fields_(evaluator, kLin);
            if (value && *value != 0) {
                fields_.unmapped(evaluator, kLin, *value, "the LIN program switches the event evaluators off");
            }
        }
        const auto validData = fields_.probe(reg::TPEvalLinFrameNumValidDataMR, kLin);
        if (validData && *validData != 0) {
            fields_.unmapped(reg::TPEvalLinFrameNumValidDataMR, kLin, *validData, "no program enables this evaluator");
        }
        phrase["conditions"] = std::move(conditions);
        Json actions = Json::array();
        const auto triggerOut = fields_(reg::TPLinActionTriggerOut, kLin);
        const auto stop = fields_(reg::TPLinActionStopFsm, kLin);
        // The CAN bus setup clears the LIN evaluators and the LIN stop action
        // of every phrase, and leaves the rest of the LIN program.
        clearedByCanBusSetup_ =
            triggerOut && stop && *triggerOut == kFireTriggerOutput && *stop == 0 && phrase["conditions"].empty();
        if (triggerOut && stop) {
            if (*triggerOut == kFireTriggerOutput && *stop == kStopMachine) {
                actions.push_back(Json{{"action", "fire and stop"}});
            } else if (clearedByCanBusSetup_) {
                actions.push_back(Json{{"action", "fire"}});
            } else {
                if (*triggerOut != kFireTriggerOutput) {
                    fields_.unmapped(reg::TPLinActionTriggerOut, kLin, *triggerOut,
                                     "the LIN program writes " + std::to_string(kFireTriggerOutput));
                }
                if (*stop != kStopMachine) {
                    fields_.unmapped(reg::TPLinActionStopFsm, kLin, *stop,
                                     "the LIN program writes " + std::to_string(kStopMachine));
                }
            }
        }
        phrase["actions"] = std::move(actions);
        const auto state = fields_(reg::TPLinActionState, kLin);
        phrase["nextState"] = state ? Json(*state) : Json();
        if (state && *state != kLin) {
            fields_.unmapped(reg::TPLinActionState, kLin, *state,
                             "the LIN program stays in state " + std::to_string(kLin));
        }
        return phrase;
    }

    void identifier(Json& conditions) {
        constexpr std::uint64_t kComparatorBits = module_map::condition::kIdComparatorBits;
        const auto evaluator = frameEvaluator(reg::TPEvalLinFrameIdMR);
        if (!evaluator) {
            return;
        }
        const auto op = idEvaluatorOperator(*evaluator);
        if ((*evaluator & kComparatorBits) != kLin || !op) {
            fields_.unmapped(reg::TPEvalLinFrameIdMR, kLin, *evaluator,
                             "the LIN program writes an operand code shifted by " +
                                 std::to_string(module_map::condition::kIdCodeShift) + ", comparator " +
                                 std::to_string(kLin));
            return;
        }
        fields_.use(reg::TRGEValueLinFrameIdMR, kLin);
        fields_.use(reg::TRLEValueLinFrameIdMR, kLin);
        const auto lower = fields_(reg::TRGEValueLinFrameIdMR, kLin);
        const auto upper = fields_(reg::TRLEValueLinFrameIdMR, kLin);
        if (!lower || !upper) {
            return;
        }
        conditions.push_back(Json{{"type", "identifier"},
                                  {"operator", withRangeForm(*op, *lower != *upper)},
                                  {"lower", *lower},
                                  {"upper", *upper},
                                  {"comparator", kLin}});
    }

    void data(Json& conditions) {
        constexpr std::uint64_t kComparatorBits = module_map::condition::kDataComparatorBits;
        const auto evaluator = frameEvaluator(reg::TPEvalLinFrameDataMR);
        if (!evaluator) {
            return;
        }
        const auto op = dataEvaluatorOperator(*evaluator);
        if ((*evaluator & kComparatorBits) != kLin || !op) {
            fields_.unmapped(reg::TPEvalLinFrameDataMR, kLin, *evaluator,
                             "the LIN program writes an operand code, comparator " + std::to_string(kLin));
            return;
        }
        constexpr DataComparator kRegisters{reg::TRMaskLinFrameDataMR, reg::TRGEValueLinFrameDataMR,
                                            reg::TRLEValueLinFrameDataMR};
        if (auto condition = dataCondition(fields_, kRegisters, kLin, *op)) {
            conditions.push_back(std::move(*condition));
        }
    }

    void errorInformation(Json& conditions) {
        const auto evaluator = frameEvaluator(reg::TPEvalLinFrameErrorInfoMR);
        if (!evaluator) {
            return;
        }
        if (*evaluator != (kErrorInfoEnabled | kLin)) {
            fields_.unmapped(reg::TPEvalLinFrameErrorInfoMR, kLin, *evaluator,
                             "the LIN program writes " + std::to_string(kErrorInfoEnabled | kLin));
            return;
        }
        fields_.use(reg::TRMaskLinFrameErrorInfoMR, kLin);
        const auto mask = fields_(reg::TRMaskLinFrameErrorInfoMR, kLin);
        if (mask) {
            conditions.push_back(Json{{"type", "errorInformation"}, {"mask", *mask}, {"comparator", kLin}});
        }
    }

    // An enabled frame evaluator. The frame condition is written by trigger
    // types 1 to 5 only; a call of another type leaves it as it was, so a log
    // may not hold it.
    std::optional<std::uint64_t> frameEvaluator(const module_map::Field& reg) {
        const auto evaluator = fields_(reg, kLin);
        if (!evaluator || *evaluator == 0) {
            return std::nullopt;
        }
        return evaluator;
    }

    // The trigger type the conditions were written by: 1 identifier, 2 data,
    // 3 both, 4 or 5 error information (identical writes).
    static Json triggerType(const Json& conditions) {
        bool id = false;
        bool data = false;
        bool error = false;
        for (const Json& condition : conditions) {
            id = id || condition["type"] == "identifier";
            data = data || condition["type"] == "data";
            error = error || condition["type"] == "errorInformation";
        }
        if (error && !id && !data) {
            return "4 or 5";
        }
        if (id && data && !error) {
            return 3;
        }
        if (id && !data && !error) {
            return 1;
        }
        if (data && !id && !error) {
            return 2;
        }
        return nullptr;
    }

    const RegisterImage& image_;
    FieldReader fields_;
    bool clearedByCanBusSetup_ = false;
};

}  // namespace

Json decodeLin(const RegisterImage& image) {
    return LinDecoder(image).decode();
}

void addFindings(Json& side, const RegisterImage& image, FieldReader& fields, bool linSide) {
    Json leftovers = Json::array();
    for (const ExplainedRegister& row : kExplainedRegisters) {
        // The comparators' registers are named "TR...", the LIN side's "...Lin...".
        const bool comparator = row.field.name.starts_with("TR");
        const bool lin = row.field.name.find("Lin") != std::string_view::npos;
        if (!comparator || lin != linSide) {
            continue;
        }
        for (std::uint32_t instance = 0; instance < row.instances; ++instance) {
            const auto value = image.named(row.field, instance);
            if (value && *value != 0 && !fields.used(row.field, instance)) {
                leftovers.push_back(Json{{"register", row.field.name}, {"instance", instance}, {"value", *value}});
            }
        }
    }
    side["unmapped"] = fields.unmappedList();
    side["leftovers"] = std::move(leftovers);
    side["unknown"] = fields.unknownList();
}

}  // namespace zynctl
