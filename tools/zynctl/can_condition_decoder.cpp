// The conditions of one CAN phrase: frame type, identifier, data, data
// length code, event, error information, timers and counters, each read from
// its evaluator and the comparator the evaluator names.
#include <algorithm>
#include <array>
#include <bit>
#include <string>
#include <utility>
#include <vector>

#include "module_map/condition_codes.h"
#include "module_map/operator_codes.h"
#include "module_map/trigger_program.h"
#include "tools/zynctl/can_decoder_parts.h"
#include "tools/zynctl/explained_registers.h"
#include "vantrel/trigger/can_condition_kinds.h"

namespace zynctl {
namespace {

namespace condition = module_map::condition;
namespace program = module_map::program;

// The frame-type and DLC evaluators, and the event-type and
// error-information evaluators.
constexpr std::uint64_t kEnableBit6 = program::kEnable6BitEvaluator;
constexpr std::uint64_t kEnableBit4 = program::kEnable4BitEvaluator;

// The operator types the Java side names; an evaluator of any other holds -1.
constexpr std::int32_t kFirstOperatorType = module_map::kOperatorCodes.front().type;
constexpr std::int32_t kLastOperatorType = module_map::kOperatorCodes.back().type;
static_assert(kLastOperatorType - kFirstOperatorType + 1 ==
              static_cast<std::int32_t>(module_map::kOperatorCodes.size()));

// A standard identifier: the bits of the identifier comparator above the shift.
constexpr unsigned kStandardIdShift = condition::kStandardIdentifierShift;
constexpr std::uint64_t kStandardIdBits =
    lowBits(~std::uint64_t{0}, reg::TRGEValueCanFrameIdMR.width - kStandardIdShift);

// The Normal program, the only one with error conditions, writes them into
// its one phrase with comparator 0.
constexpr std::uint32_t kErrorInfoComparator = 0;

// What each frame-type mask the programs write stands for: bit 1, which no
// frame-type code selects and only its own kind writes, and the bit of each
// frame-type code, the remote frames' written by their kind alone.
struct FrameTypeRow {
    std::uint64_t mask;
    Json code;  // null for bit 1
    std::string name;
    bool standard;
};

std::vector<FrameTypeRow> makeFrameTypes() {
    using vantrel::CanConditionKind;
    const auto kind = [](CanConditionKind k) { return std::to_string(vantrel::conditionTypeOf(k)); };
    const std::string flag1Bit = std::to_string(std::countr_zero(condition::kFrameTypeFlag1Mask));
    std::vector<FrameTypeRow> rows{
        {condition::kFrameTypeFlag1Mask, nullptr,
         "frame-type bit " + flag1Bit + " (kind " + kind(CanConditionKind::frameTypeFlag1) + ")", false}};
    for (const condition::FrameTypeMask& row : condition::kFrameTypeMasks) {
        const bool remote =
            row.code == vantrel::kStandardRemoteFrameType || row.code == vantrel::kExtendedRemoteFrameType;
        const bool standard =
            row.code == vantrel::kStandardFrameFormat || row.code == vantrel::kStandardRemoteFrameType;
        const std::string format = standard ? "standard" : "extended";
        rows.push_back({static_cast<std::uint64_t>(row.mask), row.code,
                        remote ? "frame type " + std::to_string(row.code) + " (kind " +
                                     kind(CanConditionKind::remoteFrame) + ", " + format + ")"
                               : format + " frame",
                        standard});
    }
    return rows;
}

const std::vector<FrameTypeRow>& frameTypes() {
    static const std::vector<FrameTypeRow> rows = makeFrameTypes();
    return rows;
}

// "2, 4, 8, 16 or 32": the masks of frameTypes() in its order.
std::string frameTypeMaskList() {
    std::vector<std::uint64_t> masks;
    for (const FrameTypeRow& row : frameTypes()) {
        masks.push_back(row.mask);
    }
    return orList(masks);
}

// Error-information mask bit of the Normal program's kinds 7 to 12, taken
// from the encoder's own table of condition kinds.
struct ErrorConditionRow {
    int kind;
    int bit;
};
constexpr std::size_t kErrorConditionCount = static_cast<std::size_t>(
    std::ranges::count_if(vantrel::condition_kind_table::kRows,
                          [](const vantrel::CanConditionKindRow& row) { return row.errorInfoFlag >= 0; }));
constexpr std::array<ErrorConditionRow, kErrorConditionCount> kErrorConditions = [] {
    std::array<ErrorConditionRow, kErrorConditionCount> rows{};
    std::size_t at = 0;
    for (const vantrel::CanConditionKindRow& row : vantrel::condition_kind_table::kRows) {
        if (row.errorInfoFlag >= 0) {
            rows[at++] = {static_cast<int>(row.kind), row.errorInfoFlag};
        }
    }
    return rows;
}();

// "14, 3, 5, 0, 2, 6": the bits in the order of their kinds.
std::string errorBitList() {
    std::string list;
    for (const ErrorConditionRow& row : kErrorConditions) {
        list += (list.empty() ? "" : ", ") + std::to_string(row.bit);
    }
    return list;
}

struct TimerCounterRow {
    module_map::Field evaluator;
    module_map::Field lower;
    module_map::Field upper;
    const char* kind;  // "timer" or "counter"
    int number;
};
constexpr std::array<TimerCounterRow, 4> kTimerCounters{{
    {reg::TPEvalCanTimer0, reg::TRGEValueCanTimer0, reg::TRLEValueCanTimer0, "timer", 0},
    {reg::TPEvalCanTimer1, reg::TRGEValueCanTimer1, reg::TRLEValueCanTimer1, "timer", 1},
    {reg::TPEvalCanCounter0, reg::TRGEValueCanCounter0, reg::TRLEValueCanCounter0, "counter", 0},
    {reg::TPEvalCanCounter1, reg::TRGEValueCanCounter1, reg::TRLEValueCanCounter1, "counter", 1},
}};
// Phrase p uses comparator p - 2.
constexpr std::uint32_t kFirstTimerCounterPhrase = program::kFirstTimerCounterPhrase;

// "the programs enable comparator 3: value 35"
std::string enableReason(std::uint32_t p) {
    return "the programs enable comparator " + std::to_string(p) + ": value " + std::to_string(kEnableBit6 | p);
}

// "the programs write 8: enabled, comparator 0"
std::string enable4BitReason(std::uint32_t comparator) {
    return "the programs write " + std::to_string(kEnableBit4 | comparator) + ": enabled, comparator " +
           std::to_string(comparator);
}

class PhraseConditions {
public:
    PhraseConditions(FieldReader& fields, std::uint32_t phrase) : fields_(fields), p_(phrase) {}

    Json read() {
        const bool standard = frameType();
        identifier(standard);
        data();
        dlc();
        event();
        errorInformation();
        for (const TimerCounterRow& row : kTimerCounters) {
            timerCounter(row);
        }
        passiveErrorState();
        return std::move(conditions_);
    }

private:
    // Returns whether the phrase's frame type is a standard one, which decides
    // how its identifier bounds read.
    bool frameType() {
        const auto evaluator = fields_(reg::TPEvalCanFrameTypeMR, p_);
        if (!evaluator || *evaluator == 0) {
            return false;
        }
        if (*evaluator != (kEnableBit6 | p_)) {
            fields_.unmapped(reg::TPEvalCanFrameTypeMR, p_, *evaluator, enableReason(p_));
            return false;
        }
        fields_.use(reg::TRMaskCanFrameTypeMR, p_);
        const auto mask = fields_(reg::TRMaskCanFrameTypeMR, p_);
        if (!mask) {
            return false;
        }
        for (const FrameTypeRow& row : frameTypes()) {
            if (row.mask == *mask) {
                conditions_.push_back(
                    Json{{"type", "frameType"}, {"frameType", row.name}, {"code", row.code}, {"comparator", p_}});
                return row.standard;
            }
        }
        fields_.unmapped(reg::TRMaskCanFrameTypeMR, p_, *mask,
                         "the programs write one frame-type bit: " + frameTypeMaskList());
        return false;
    }

    void identifier(bool standard) {
        constexpr std::uint64_t kComparatorBits = condition::kIdComparatorBits;
        const auto evaluator = fields_(reg::TPEvalCanFrameIdMR, p_);
        if (!evaluator || *evaluator == 0) {
            return;
        }
        const auto op = idEvaluatorOperator(*evaluator);
        if ((*evaluator & kComparatorBits) != p_ || !op) {
            fields_.unmapped(reg::TPEvalCanFrameIdMR, p_, *evaluator,
                             *evaluator == allOnes(reg::TPEvalCanFrameIdMR)
                                 ? "all bits set: the -1 a program writes for an operator outside " +
                                       std::to_string(kFirstOperatorType) + ".." + std::to_string(kLastOperatorType)
                                 : "the programs write an operand code shifted by " +
                                       std::to_string(condition::kIdCodeShift) + " with comparator " +
                                       std::to_string(p_));
            return;
        }
        fields_.use(reg::TRGEValueCanFrameIdMR, p_);
        fields_.use(reg::TRLEValueCanFrameIdMR, p_);
        const auto lower = fields_(reg::TRGEValueCanFrameIdMR, p_);
        const auto upper = fields_(reg::TRLEValueCanFrameIdMR, p_);
        if (!lower || !upper) {
            return;
        }
        Json condition{{"type", "identifier"},
                       {"format", standard ? "standard" : "extended"},
                       {"operator", withRangeForm(*op, *lower != *upper)}};
        if (standard) {
            constexpr std::uint64_t kLowBits = (std::uint64_t{1} << kStandardIdShift) - 1;
            for (const auto& [bound, value] :
                 {std::pair{reg::TRGEValueCanFrameIdMR, *lower}, std::pair{reg::TRLEValueCanFrameIdMR, *upper}}) {
                if ((value & kLowBits) != 0) {
                    fields_.unmapped(bound, p_, value,
                                     "a standard identifier is shifted left by " + std::to_string(kStandardIdShift) +
                                         ": bits 0 to " + std::to_string(kStandardIdShift - 1) + " stay 0");
                }
            }
            condition["lower"] = (*lower >> kStandardIdShift) & kStandardIdBits;
            condition["upper"] = (*upper >> kStandardIdShift) & kStandardIdBits;
        } else {
            condition["lower"] = *lower;
            condition["upper"] = *upper;
        }
        condition["comparator"] = p_;
        conditions_.push_back(std::move(condition));
    }

    void data() {
        constexpr std::uint64_t kComparatorBits = condition::kDataComparatorBits;
        const auto evaluator = fields_(reg::TPEvalCanFrameDataMR, p_);
        if (!evaluator || *evaluator == 0) {
            return;
        }
        const auto comparator = static_cast<std::uint32_t>(*evaluator & kComparatorBits);
        const auto op = dataEvaluatorOperator(*evaluator);
        if (!op || comparator > p_) {
            fields_.unmapped(reg::TPEvalCanFrameDataMR, p_, *evaluator,
                             !op ? "the programs write an operand code ORed with the comparator"
                                 : "the programs hand data comparators out in phrase order: phrase " +
                                       std::to_string(p_) + " uses comparator " + std::to_string(p_) + " at the most");
            return;
        }
        constexpr DataComparator kRegisters{reg::TRMaskCanFrameDataMR, reg::TRGEValueCanFrameDataMR,
                                            reg::TRLEValueCanFrameDataMR};
        if (auto found = dataCondition(fields_, kRegisters, comparator, *op)) {
            conditions_.push_back(std::move(*found));
        }
    }

    void dlc() {
        const auto evaluator = fields_(reg::TPEvalCanFrameDlcMR, p_);
        if (!evaluator || *evaluator == 0) {
            return;
        }
        if (*evaluator != (kEnableBit6 | p_)) {
            fields_.unmapped(reg::TPEvalCanFrameDlcMR, p_, *evaluator, enableReason(p_));
            return;
        }
        fields_.use(reg::TRMaskCanFrameDlcMR, p_);
        const auto mask = fields_(reg::TRMaskCanFrameDlcMR, p_);
        if (!mask) {
            return;
        }
        Json dlcs = Json::array();
        for (int code = 0; code <= condition::kMaxDataLengthCode; ++code) {
            if ((*mask >> code) & 1U) {
                dlcs.push_back(code);
            }
        }
        // A DLC above 8 sets bit 9, which the 9-bit comparator does not hold.
        conditions_.push_back(Json{{"type", "dlc"}, {"dlcs", dlcs}, {"comparator", p_}});
    }

    void event() {
        constexpr std::uint32_t kComparator = condition::kEventTypeComparator;
        const auto evaluator = fields_(reg::TPEvalCanEventTypeMR, p_);
        if (!evaluator || *evaluator == 0) {
            return;
        }
        if (*evaluator != (kEnableBit4 | kComparator)) {
            fields_.unmapped(reg::TPEvalCanEventTypeMR, p_, *evaluator, enable4BitReason(kComparator));
            return;
        }
        fields_.use(reg::TRMaskCanEventTypeMR, kComparator);
        const auto mask = fields_(reg::TRMaskCanEventTypeMR, kComparator);
        if (mask && *mask != condition::kEventTypeMask) {
            fields_.unmapped(reg::TRMaskCanEventTypeMR, kComparator, *mask,
                             "the programs write " + std::to_string(condition::kEventTypeMask));
            return;
        }
        conditions_.push_back(Json{{"type", "event"}, {"comparator", kComparator}});
    }

    void errorInformation() {
        const auto evaluator = fields_(reg::TPEvalCanFrameErrorInfoMR, p_);
        if (!evaluator || *evaluator == 0) {
            return;
        }
        if (*evaluator != (kEnableBit4 | kErrorInfoComparator)) {
            fields_.unmapped(reg::TPEvalCanFrameErrorInfoMR, p_, *evaluator, enable4BitReason(kErrorInfoComparator));
            return;
        }
        fields_.use(reg::TRMaskCanFrameErrorInfoMR, kErrorInfoComparator);
        const auto mask = fields_(reg::TRMaskCanFrameErrorInfoMR, kErrorInfoComparator);
        if (!mask) {
            return;
        }
        Json named = Json::array();
        std::uint64_t rest = *mask;
        for (const ErrorConditionRow& row : kErrorConditions) {
            const std::uint64_t bit = std::uint64_t{1} << row.bit;
            if ((*mask & bit) != 0) {
                named.push_back(Json{{"kind", row.kind}, {"bit", row.bit}});
                rest &= ~bit;
            }
        }
        if (rest != 0 || named.empty()) {
            fields_.unmapped(reg::TRMaskCanFrameErrorInfoMR, kErrorInfoComparator, *mask,
                             "the Normal program sets one of the bits " + errorBitList());
        }
        conditions_.push_back(
            Json{{"type", "errorConditions"}, {"conditions", named}, {"comparator", kErrorInfoComparator}});
    }

    void timerCounter(const TimerCounterRow& row) {
        constexpr std::uint64_t kComparatorBits = condition::kDataComparatorBits;
        const auto evaluator = fields_(row.evaluator, p_);
        if (!evaluator || *evaluator == 0) {
            return;
        }
        const auto comparator = static_cast<std::uint32_t>(*evaluator & kComparatorBits);
        const auto op = dataEvaluatorOperator(*evaluator);
        if (p_ < kFirstTimerCounterPhrase || comparator != p_ - kFirstTimerCounterPhrase || !op) {
            const std::string first = std::to_string(kFirstTimerCounterPhrase);
            fields_.unmapped(row.evaluator, p_, *evaluator,
                             "the Advanced program writes an operand code ORed with comparator " +
                                 (p_ < kFirstTimerCounterPhrase ? "p - " + first + ", in phrases " + first + " to " +
                                                                      std::to_string(kPhraseCount - 1) + " only"
                                                                : std::to_string(p_ - kFirstTimerCounterPhrase)));
            return;
        }
        fields_.use(row.lower, comparator);
        fields_.use(row.upper, comparator);
        const auto lower = fields_(row.lower, comparator);
        const auto upper = fields_(row.upper, comparator);
        if (!lower || !upper) {
            return;
        }
        if (*lower != *upper) {
            fields_.unmapped(row.upper, comparator, *upper,
                             "the Advanced program writes the same value to both bounds");
        }
        // Both bounds hold the value: the range forms 7 and 8 read as 1 and 2.
        conditions_.push_back(Json{{"type", row.kind},
                                   {"number", row.number},
                                   {"operator", *op},
                                   {"value", *lower},
                                   {"comparator", comparator}});
    }

    void passiveErrorState() {
        const auto passive = fields_(reg::TPEvalCanFramePassiveErrorStateMR, p_);
        if (passive && *passive != 0) {
            fields_.unmapped(reg::TPEvalCanFramePassiveErrorStateMR, p_, *passive,
                             "no program enables the passive-error-state evaluator");
        }
    }

    FieldReader& fields_;
    const std::uint32_t p_;
    Json conditions_ = Json::array();
};

}  // namespace

Json decodeCanConditions(FieldReader& fields, std::uint32_t p) {
    return PhraseConditions(fields, p).read();
}

}  // namespace zynctl
