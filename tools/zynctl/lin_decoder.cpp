// The LIN trigger program: one phrase in state 0 with an identifier, data or
// error-information condition, firing the trigger output and stopping.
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

class LinDecoder {
public:
    explicit LinDecoder(const RegisterImage& image) : image_(image), fields_(image) {}

    Json decode() {
        Json lin;
        lin["bus"] = bus();
        const auto run = fields_.fieldValue(module_map::field::LinFsmControl);
        lin["running"] = run ? Json(*run == 1) : Json();
        Json slots = Json::array();
        for (std::uint32_t slot = 0; slot < kStateSlotCount; ++slot) {
            const std::string_view name = program::kLinStateSlots[slot].name;
            const auto value = fields_(name, 0);
            slots.push_back(value ? Json(*value) : Json());
            if (value && *value != 0) {
                fields_.unmapped(name, 0, *value, "the LIN program lists phrase 0 in every slot");
            }
        }
        lin["states"] = Json::array({Json{{"state", 0}, {"slots", slots}, {"phrases", {0}}, {"reachable", true}}});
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
        const auto checksum = fields_("LinProtocolChecksumCtrl", 0);
        bus["checksumControl"] = checksum ? Json(*checksum) : Json();
        const auto more = fields_("BusProtocolControlMore", 0);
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
        Json phrase{{"phrase", 0}};
        const auto op = fields_("TPLinOperator", 0);
        phrase["operator"] = op ? Json(*op) : Json();
        if (op && *op != kLinOperator) {
            fields_.unmapped("TPLinOperator", 0, *op, "the LIN program writes operator 2");
        }
        Json conditions = Json::array();
        identifier(conditions);
        data(conditions);
        errorInformation(conditions);
        for (const char* name : {"TPEvalLinEventJustPosted", "TPEvalLinEventTypeMR", "TPEvalLinEventDurationMR"}) {
            const auto value = fields_(name, 0);
            if (value && *value != 0) {
                fields_.unmapped(name, 0, *value, "the LIN program switches the event evaluators off");
            }
        }
        const auto validData = fields_.probe("TPEvalLinFrameNumValidDataMR", 0);
        if (validData && *validData != 0) {
            fields_.unmapped("TPEvalLinFrameNumValidDataMR", 0, *validData,
                             "no program enables this evaluator");
        }
        phrase["conditions"] = std::move(conditions);
        Json actions = Json::array();
        const auto triggerOut = fields_("TPLinActionTriggerOut", 0);
        const auto stop = fields_("TPLinActionStopFsm", 0);
        // The CAN bus setup clears the LIN evaluators and the LIN stop action
        // of every phrase, and leaves the rest of the LIN program.
        clearedByCanBusSetup_ = triggerOut && stop && *triggerOut == kFireTriggerOutput && *stop == 0 &&
                                phrase["conditions"].empty();
        if (triggerOut && stop) {
            if (*triggerOut == kFireTriggerOutput && *stop == kStopMachine) {
                actions.push_back(Json{{"action", "fire and stop"}});
            } else if (clearedByCanBusSetup_) {
                actions.push_back(Json{{"action", "fire"}});
            } else {
                if (*triggerOut != kFireTriggerOutput) {
                    fields_.unmapped("TPLinActionTriggerOut", 0, *triggerOut, "the LIN program writes 3");
                }
                if (*stop != kStopMachine) {
                    fields_.unmapped("TPLinActionStopFsm", 0, *stop, "the LIN program writes 1");
                }
            }
        }
        phrase["actions"] = std::move(actions);
        const auto state = fields_("TPLinActionState", 0);
        phrase["nextState"] = state ? Json(*state) : Json();
        if (state && *state != 0) {
            fields_.unmapped("TPLinActionState", 0, *state, "the LIN program stays in state 0");
        }
        return phrase;
    }

    void identifier(Json& conditions) {
        constexpr std::uint64_t kComparatorBits = module_map::condition::kIdComparatorBits;
        const auto evaluator = frameEvaluator("TPEvalLinFrameIdMR");
        if (!evaluator) {
            return;
        }
        const auto op = idEvaluatorOperator(*evaluator);
        if ((*evaluator & kComparatorBits) != 0 || !op) {
            fields_.unmapped("TPEvalLinFrameIdMR", 0, *evaluator,
                             "the LIN program writes an operand code shifted by 2, comparator 0");
            return;
        }
        fields_.use("TRGEValueLinFrameIdMR", 0);
        fields_.use("TRLEValueLinFrameIdMR", 0);
        const auto lower = fields_("TRGEValueLinFrameIdMR", 0);
        const auto upper = fields_("TRLEValueLinFrameIdMR", 0);
        if (!lower || !upper) {
            return;
        }
        conditions.push_back(Json{{"type", "identifier"},
                                  {"operator", withRangeForm(*op, *lower != *upper)},
                                  {"lower", *lower},
                                  {"upper", *upper},
                                  {"comparator", 0}});
    }

    void data(Json& conditions) {
        constexpr std::uint64_t kComparatorBits = module_map::condition::kDataComparatorBits;
        const auto evaluator = frameEvaluator("TPEvalLinFrameDataMR");
        if (!evaluator) {
            return;
        }
        const auto op = dataEvaluatorOperator(*evaluator);
        if ((*evaluator & kComparatorBits) != 0 || !op) {
            fields_.unmapped("TPEvalLinFrameDataMR", 0, *evaluator,
                             "the LIN program writes an operand code, comparator 0");
            return;
        }
        constexpr DataComparator kRegisters{"TRMaskLinFrameDataMR", "TRGEValueLinFrameDataMR",
                                            "TRLEValueLinFrameDataMR"};
        if (auto condition = dataCondition(fields_, kRegisters, 0, *op)) {
            conditions.push_back(std::move(*condition));
        }
    }

    void errorInformation(Json& conditions) {
        const auto evaluator = frameEvaluator("TPEvalLinFrameErrorInfoMR");
        if (!evaluator) {
            return;
        }
        if (*evaluator != kErrorInfoEnabled) {
            fields_.unmapped("TPEvalLinFrameErrorInfoMR", 0, *evaluator, "the LIN program writes 8");
            return;
        }
        fields_.use("TRMaskLinFrameErrorInfoMR", 0);
        const auto mask = fields_("TRMaskLinFrameErrorInfoMR", 0);
        if (mask) {
            conditions.push_back(Json{{"type", "errorInformation"}, {"mask", *mask}, {"comparator", 0}});
        }
    }

    // An enabled frame evaluator. The frame condition is written by trigger
    // types 1 to 5 only; a call of another type leaves it as it was, so a log
    // may not hold it.
    std::optional<std::uint64_t> frameEvaluator(const char* name) {
        const auto evaluator = fields_(name, 0);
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

Json decodeLin(const RegisterImage& image) { return LinDecoder(image).decode(); }

void addFindings(Json& side, const RegisterImage& image, FieldReader& fields, bool linSide) {
    Json leftovers = Json::array();
    for (const ExplainedRegister& row : kExplainedRegisters) {
        const bool comparator = row.name.substr(0, 2) == "TR";
        const bool lin = row.name.find("Lin") != std::string_view::npos;
        if (!comparator || lin != linSide) {
            continue;
        }
        for (std::uint32_t instance = 0; instance < row.instances; ++instance) {
            const auto value = image.named(row.name, instance);
            if (value && *value != 0 && !fields.used(row.name, instance)) {
                leftovers.push_back(Json{{"register", row.name}, {"instance", instance}, {"value", *value}});
            }
        }
    }
    side["unmapped"] = fields.unmappedList();
    side["leftovers"] = std::move(leftovers);
    side["unknown"] = fields.unknownList();
}

}  // namespace zynctl
