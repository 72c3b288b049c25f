// The CAN trigger program: three states of up to eight phrase slots, six
// phrases with their evaluators, comparators and actions.
#include <algorithm>
#include <string>
#include <vector>

#include "module_map/action_codes.h"
#include "module_map/condition_codes.h"
#include "module_map/trigger_program.h"
#include "tools/zynctl/explained_registers.h"
#include "tools/zynctl/program_decoder.h"
#include "vantrel/trigger/can_condition_kinds.h"

namespace zynctl {
namespace {

namespace program = module_map::program;

// The frame-type and DLC evaluators, and the event-type and
// error-information evaluators.
constexpr std::uint64_t kEnableBit6 = program::kEnable6BitEvaluator;
// Both evaluators compare the whole register with this bit, so any value carrying a comparator
// number other than 0 is reported instead of decoded.
constexpr std::uint64_t kEnableBit4 = program::kEnable4BitEvaluator;
constexpr std::uint64_t kEventTypeMask = module_map::condition::kEventTypeMask;
constexpr std::uint64_t kCanOperator = program::kPhraseOperator;
constexpr std::uint64_t kFireTriggerOutput = program::kTriggerOutFire;
// It lies outside the phrase numbers 0 to 5, so an empty slot cannot be confused with slot value
// 0, which names phrase 0.
constexpr std::uint64_t kEmptySlot = 31;  // -1 in five bits: a Logical program without conditions
constexpr unsigned kStandardIdShift = module_map::condition::kStandardIdentifierShift;
// The 11 bits of a standard CAN identifier, applied after the register value has been shifted back
// down.
constexpr std::uint64_t kStandardIdBits = 0x7FF;

// One frame type a phrase can test for. The mask is not stored here; frameTypeMask derives it from
// the code, so decoder and module map share one table.
struct FrameTypeRow {
    int code;  // 0: the mask bit the programs write directly (kind 13)
    const char* name;
    bool standard;
};
// Searched from the top, and the first row with an equal mask wins, so each row needs a mask of
// its own.
constexpr std::array<FrameTypeRow, 5> kFrameTypes{{
    {0, "frame-type bit 1 (kind 13)", false},
    {1, "standard frame", true},
    {2, "extended frame", false},
    {3, "frame type 3 (kind 6, standard)", true},
    {4, "frame type 4 (kind 6, extended)", false},
}};

// The frame-type comparator's mask for a row of kFrameTypes.
constexpr std::uint64_t frameTypeMask(int code) {
    // The codes in this table are looked up; a code it lacks leaves the loop without a match.
    for (const module_map::condition::FrameTypeMask& row : module_map::condition::kFrameTypeMasks) {
        if (row.code == code) {
            return static_cast<std::uint64_t>(row.mask);
        }
    }
    // Code 0 relies on this fallback. A new row in kFrameTypes whose code the module map lacks
    // would also land here and be hidden behind row 0, which has the same mask.
    return module_map::condition::kFrameTypeFlag1Mask;
}

// Error-information mask bit of the Normal program's kinds 7 to 12, taken
// from the encoder's own table of condition kinds.
struct ErrorConditionRow {
    int kind;
    int bit;
};
// Counted at compile time to size the array below. The test must stay the same as the one in the
// filling loop, or the rows would not fit or would leave zeroed entries that read as kind 0, bit
// 0.
constexpr std::size_t kErrorConditionCount = static_cast<std::size_t>(
    std::ranges::count_if(vantrel::condition_kind_table::kRows,
                          [](const vantrel::CanConditionKindRow& row) { return row.errorInfoFlag >= 0; }));
// A lambda called on the spot fills the array during constant evaluation, where a write past its
// end would stop the build.
constexpr std::array<ErrorConditionRow, kErrorConditionCount> kErrorConditions = [] {
    std::array<ErrorConditionRow, kErrorConditionCount> rows{};
    std::size_t at = 0;
    for (const vantrel::CanConditionKindRow& row : vantrel::condition_kind_table::kRows) {
        // A negative errorInfoFlag marks a condition kind that has no error-information bit; bit 0
        // is a valid flag, hence the test against 0 inclusive.
        if (row.errorInfoFlag >= 0) {
            rows[at++] = {static_cast<int>(row.kind), row.errorInfoFlag};
        }
    }
    return rows;
}();

// "14, 3, 5, 0, 2, 6": the bits in the order of their kinds.
std::string errorBitList() {
    // Built from the table, so the text in a finding follows any change of the encoder's condition
    // kinds.
    std::string list;
    for (const ErrorConditionRow& row : kErrorConditions) {
        list += (list.empty() ? "" : ", ") + std::to_string(row.bit);
    }
    return list;
}

// What the timer and counter action registers act on, in the order the
// Advanced program writes them.
struct ActionTarget {
    // Its name is used to read the register, its address to find the value in the action code
    // table.
    module_map::Field target;
    const char* text;
};
// Actions appear in a phrase's JSON in this order, after the trigger-output action.
constexpr std::array<ActionTarget, 4> kTimerCounterActionTargets{{
    {module_map::reg::TPCanActionTimer0, "timer 0"},
    {module_map::reg::TPCanActionTimer1, "timer 1"},
    {module_map::reg::TPCanActionCounter0, "counter 0"},
    {module_map::reg::TPCanActionCounter1, "counter 1"},
}};

// Register names and labels for one timer or counter, so that a single method can decode all four.
struct TimerCounterRow {
    // Indexed by phrase number, unlike the two bounds, which are indexed by comparator number.
    const char* evaluator;
    const char* lower;
    const char* upper;
    const char* kind;  // "timer" or "counter"
    int number;
};
constexpr std::array<TimerCounterRow, 4> kTimerCounters{{
    {"TPEvalCanTimer0", "TRGEValueCanTimer0", "TRLEValueCanTimer0", "timer", 0},
    {"TPEvalCanTimer1", "TRGEValueCanTimer1", "TRLEValueCanTimer1", "timer", 1},
    {"TPEvalCanCounter0", "TRGEValueCanCounter0", "TRLEValueCanCounter0", "counter", 0},
    {"TPEvalCanCounter1", "TRGEValueCanCounter1", "TRLEValueCanCounter1", "counter", 1},
}};
// Phrase p uses comparator p - 2.
constexpr std::uint32_t kFirstTimerCounterPhrase = program::kFirstTimerCounterPhrase;

// Decodes one image, once. The methods share listedPhrases_, which states() fills and later steps
// read, so a second decode() on the same object would start with the phrases of the first.
class CanDecoder {
public:
    // The image is kept by reference and must outlive the decoder.
    explicit CanDecoder(const RegisterImage& image) : image_(image), fields_(image) {}

    // The order of the steps matters: states() finds which phrases are watched, the phrases are
    // decoded from that list, and reachability needs both finished lists.
    Json decode() {
        Json can;
        can["bus"] = bus();
        const auto control = fields_("TriggerFsmControl", 0);
        // An unread register gives null, which differs from false: false means a value was there
        // and it was not 1.
        can["running"] = control ? Json(*control == 1) : Json();
        can["triggerOutput"] = triggerOutput();
        can["states"] = states();
        Json phrases = Json::array();
        // Only phrases some listed state watches are decoded, in the order the slots first name
        // them, so the array position is not the phrase number.
        for (std::uint32_t phrase : listedPhrases_) {
            phrases.push_back(decodePhrase(phrase));
        }
        can["phrases"] = std::move(phrases);
        markReachable(can);
        // Called after all the decoding reads, since it receives the reader they have been
        // reporting unmapped values and used comparators to.
        addFindings(can, image_, fields_, false);
        // Comes last so that its entries are added to the leftovers already in the document
        // instead of being replaced by them.
        unwatchedEvaluators(can["leftovers"]);
        return can;
    }

private:
    Json bus() {
        Json bus;
        const auto code = fields_("BusProtocolControl", 0);
        Json protocol;
        const auto& selections = module_map::condition::kBusProtocolCodes;
        // With no code read, the predicate matches nothing and the protocol stays null without a
        // finding; only a code that was read but is not in the table is reported below.
        const auto selection = std::find_if(selections.begin(), selections.end(),
                                            [&](const module_map::condition::BusProtocolCode& row) {
                                                return code && row.code == *code;
                                            });
        if (selection != selections.end()) {
            protocol = selection->busProtocol;
        } else if (code) {
            fields_.unmapped("BusProtocolControl", 0, *code,
                             "the bus setup writes 4, 8 or 12 for busProtocol 1 to 3 (31 is the -1 "
                             "of a busProtocol outside 1..3)");
        }
        bus["busProtocol"] = protocol;
        // Keeps a register that holds 0 apart from one without a value, which becomes null.
        const auto optional = [](std::optional<std::uint64_t> value) {
            return value ? Json(*value) : Json();
        };
        bus["transceiver"] = optional(fields_("XcvrControl", 0));
        bus["vbatEnable"] = optional(fields_("VbatEnable", 0));
        bus["vbatSenseSource"] = optional(fields_("VbatSenseSource", 0));
        bus["samplePointLocation"] = optional(fields_("CanProtocolTimingSamplePointLocation", 0));
        bus["numSamplePoints"] = optional(fields_("CanProtocolTimingNumSamplePoints", 0));
        bus["syncJumpWidth"] = optional(fields_("CanProtocolTimingSJW", 0));
        bus["syncSegment"] = optional(fields_("CanProtocolTimingSyncSeg", 0));
        const auto ack = fields_("CanAckEnable", 0);
        bus["ackEnable"] = ack ? Json(*ack == 1) : Json();
        bus["errorFrameEnable"] = optional(fields_("CanErrorFrameEnable", 0));
        const auto rate = fields_.fieldValue(module_map::field::ClockingActualRate);
        const auto quanta = fields_.fieldValue(module_map::field::ClockingQuanta);
        const auto prescaler = fields_.fieldValue(module_map::field::ClockingPrescaler);
        const auto requested = fields_.fieldValue(module_map::field::ClockingRequestedRate);
        // The four clocking values describe one setting, so a single missing one turns the whole
        // entry into null instead of showing a partial timing.
        if (rate && quanta && prescaler && requested) {
            bus["clocking"] = Json{{"requestedBitRate", *requested},
                                   {"actualBitRate", *rate},
                                   {"quantaPerBit", *quanta},
                                   {"prescaler", *prescaler}};
        } else {
            bus["clocking"] = nullptr;
        }
        return bus;
    }

    // Every CAN program clears the evaluators of all six phrases first, so one
    // set in a phrase no state watches was left by something else.
    void unwatchedEvaluators(Json& leftovers) const {
        for (const ExplainedRegister& row : kExplainedRegisters) {
            // The name prefix selects evaluators, and the instance count keeps those that exist
            // once per phrase, so that the instance can be compared with a phrase number.
            if (row.name.substr(0, 6) != "TPEval" || row.instances != kPhraseCount) {
                continue;
            }
            for (std::uint32_t phrase = 0; phrase < kPhraseCount; ++phrase) {
                const auto value = image_.named(row.name, phrase);
                // Zero means disabled. If the states name only phrase 0, a nonzero evaluator at
                // instance 3 is listed as a leftover, while one at instance 0 is not, because
                // decodePhrase has already dealt with it.
                if (value && *value != 0 &&
                    std::find(listedPhrases_.begin(), listedPhrases_.end(), phrase) == listedPhrases_.end()) {
                    leftovers.push_back(Json{{"register", row.name}, {"instance", phrase}, {"value", *value}});
                }
            }
        }
    }

    Json triggerOutput() {
        // The JSON key of each trigger-output setting, in the order the
        // programs write them.
        constexpr std::array<const char*, 4> kKeys{"initialValue", "pulseBehavior", "duration",
                                                   "synchronization"};
        // This checks the number of keys only. Their order must be kept in step with
        // kTriggerOutputSettings by hand, because the two are paired by index.
        static_assert(kKeys.size() == program::kTriggerOutputSettings.size());
        Json output;
        for (std::size_t k = 0; k < kKeys.size(); ++k) {
            const module_map::FieldValue& setting = program::kTriggerOutputSettings[k];
            const auto value = fields_(setting.field, 0);
            output[kKeys[k]] = value ? Json(*value) : Json();
            // A differing value is still shown in the output; the finding comes in addition to it.
            if (value && *value != setting.value) {
                fields_.unmapped(setting.field, 0, *value,
                                 "every trigger program writes " + std::to_string(setting.value));
            }
        }
        return output;
    }

    // Reads the slots of each state and collects the phrases they name, both per state and,
    // without duplicates, in listedPhrases_ for the rest of the decoding.
    Json states() {
        Json list = Json::array();
        for (std::uint32_t state = 0; state < kCanStateCount; ++state) {
            Json slots = Json::array();
            std::vector<std::uint32_t> phrases;
            bool known = true;
            bool anySet = false;
            for (std::uint32_t slot = 0; slot < kStateSlotCount; ++slot) {
                const std::string_view name = program::kCanStateSlots[slot].name;
                const auto value = state == 0 ? fields_(name, state) : fields_.probe(name, state);
                // One slot without a value drops the whole state, since a partial list could hide
                // a phrase that the state watches.
                if (!value) {
                    known = false;
                    break;
                }
                // An empty slot's 31 counts as set too, so state 1 or 2 filled with 31 is listed
                // with eight nulls.
                anySet = anySet || *value != 0;
                if (*value == kEmptySlot) {
                    // The null holds the slot's place, so positions in the JSON match slot
                    // numbers.
                    slots.push_back(nullptr);
                    continue;
                }
                // Stored before the range check: a slot holding 9 shows up as 9 and is reported,
                // but never reaches the phrase list, where it would be used as a register
                // instance.
                slots.push_back(*value);
                if (*value >= kPhraseCount) {
                    fields_.unmapped(name, state, *value,
                                     "a state slot names phrases 0 to 5 (or 31, the -1 of an empty slot)");
                } else if (std::find(phrases.begin(), phrases.end(), *value) == phrases.end()) {
                    // Slots may repeat a phrase. Slots 2, 3, 2, 2, 2, 2, 2, 2 give the phrase list
                    // 2, 3.
                    phrases.push_back(static_cast<std::uint32_t>(*value));
                }
            }
            // States 1 and 2 are shown when a program wrote them; a reachable
            // one is added below if its slots are all 0.
            if (!known || (state != 0 && !anySet)) {
                continue;
            }
            // Two states can watch the same phrase, which must still be decoded only once. A state
            // skipped above adds nothing here.
            for (std::uint32_t phrase : phrases) {
                if (std::find(listedPhrases_.begin(), listedPhrases_.end(), phrase) ==
                    listedPhrases_.end()) {
                    listedPhrases_.push_back(phrase);
                }
            }
            Json entry{{"state", state}, {"slots", slots}, {"phrases", phrases}};
            list.push_back(std::move(entry));
        }
        return list;
    }

    // Reachable: state 0, and every state a phrase of a reachable state goes to.
    void markReachable(Json& can) {
        // Serves as both result and work list. If state 0 watches a phrase going to state 1, and
        // state 1 one going to state 2, it grows from 0 to 0, 1 and then 0, 1, 2.
        std::vector<std::uint64_t> reachable{0};
        // The vector grows inside the loop, so it is walked by index; a push_back may invalidate
        // iterators. Each state enters once, which ends the loop even when phrases lead back to an
        // earlier state.
        for (std::size_t next = 0; next < reachable.size(); ++next) {
            for (const Json& state : can["states"]) {
                if (state["state"] != reachable[next]) {
                    continue;
                }
                for (const Json& phrase : can["phrases"]) {
                    const auto& watched = state["phrases"];
                    // The state holds phrase numbers and the phrases are separate objects, so they
                    // are joined by number. A null nextState means the target was unreadable or
                    // out of range and leads nowhere.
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
        // A second pass, because a state can turn out reachable only after a later state has been
        // followed.
        for (Json& state : can["states"]) {
            state["reachable"] = std::find(reachable.begin(), reachable.end(),
                                           state["state"].get<std::uint64_t>()) != reachable.end();
        }
    }

    // Decodes one phrase by asking each condition type in turn; a type whose evaluator is 0 adds
    // nothing. A value that does not fit is reported and does not stop the others.
    Json decodePhrase(std::uint32_t p) {
        Json phrase{{"phrase", p}};
        const auto op = fields_("TPCanOperator", p);
        phrase["operator"] = op ? Json(*op) : Json();
        if (op && *op != kCanOperator) {
            fields_.unmapped("TPCanOperator", p, *op, "every CAN program writes operator 2");
        }
        Json conditions = Json::array();
        // Must run before identifier(). A phrase without a decodable frame type gives false, so
        // its identifier bounds are read as extended.
        bool standard = frameType(p, conditions);
        identifier(p, standard, conditions);
        data(p, conditions);
        dlc(p, conditions);
        event(p, conditions);
        errorInformation(p, conditions);
        for (const TimerCounterRow& row : kTimerCounters) {
            timerCounter(p, row, conditions);
        }
        // Read only so that a nonzero value is reported; it never becomes a condition.
        const auto passive = fields_("TPEvalCanFramePassiveErrorStateMR", p);
        if (passive && *passive != 0) {
            fields_.unmapped("TPEvalCanFramePassiveErrorStateMR", p, *passive,
                             "no program enables the passive-error-state evaluator");
        }
        phrase["conditions"] = std::move(conditions);
        actions(p, phrase);
        return phrase;
    }

    // Returns whether the phrase's frame type is a standard one, which decides
    // how its identifier bounds read.
    bool frameType(std::uint32_t p, Json& conditions) {
        const auto evaluator = fields_("TPEvalCanFrameTypeMR", p);
        // Zero is a disabled evaluator, the normal state of an unused condition, and so not worth
        // a finding.
        if (!evaluator || *evaluator == 0) {
            return false;
        }
        // Phrase p has frame-type comparator p to itself, so the whole value is known in advance
        // and any other bit makes it unmapped.
        if (*evaluator != (kEnableBit6 | p)) {
            fields_.unmapped("TPEvalCanFrameTypeMR", p, *evaluator,
                             "the programs enable comparator " + std::to_string(p) + ": value " +
                                 std::to_string(kEnableBit6 | p));
            return false;
        }
        // Reached only once the evaluator is known to point at this comparator; a comparator that
        // no accepted evaluator refers to is not marked as used.
        fields_.use("TRMaskCanFrameTypeMR", p);
        const auto mask = fields_("TRMaskCanFrameTypeMR", p);
        if (!mask) {
            return false;
        }
        for (const FrameTypeRow& row : kFrameTypes) {
            // The match is exact. A mask of 6, which combines bits 2 and 4, equals no row and is
            // reported below.
            if (frameTypeMask(row.code) == *mask) {
                conditions.push_back(Json{{"type", "frameType"},
                                          {"frameType", row.name},
                                          {"code", row.code == 0 ? Json() : Json(row.code)},
                                          {"comparator", p}});
                return row.standard;
            }
        }
        fields_.unmapped("TRMaskCanFrameTypeMR", p, *mask,
                         "the programs write one frame-type bit: 2, 4, 8, 16 or 32");
        return false;
    }

    void identifier(std::uint32_t p, bool standard, Json& conditions) {
        constexpr std::uint64_t kComparatorBits = module_map::condition::kIdComparatorBits;
        constexpr std::uint64_t kAllSet = 0x7F;
        const auto evaluator = fields_("TPEvalCanFrameIdMR", p);
        if (!evaluator || *evaluator == 0) {
            return;
        }
        // An operator that cannot be derived makes the evaluator unmapped, just as a comparator
        // number other than p does.
        const auto op = idEvaluatorOperator(*evaluator);
        if ((*evaluator & kComparatorBits) != p || !op) {
            fields_.unmapped("TPEvalCanFrameIdMR", p, *evaluator,
                             *evaluator == kAllSet
                                 ? "all bits set: the -1 a program writes for an operator outside 1..8"
                                 : "the programs write an operand code shifted by 2 with comparator " +
                                       std::to_string(p));
            return;
        }
        fields_.use("TRGEValueCanFrameIdMR", p);
        fields_.use("TRLEValueCanFrameIdMR", p);
        const auto lower = fields_("TRGEValueCanFrameIdMR", p);
        const auto upper = fields_("TRLEValueCanFrameIdMR", p);
        if (!lower || !upper) {
            return;
        }
        // The operator text depends on whether the bounds differ, because a range and a
        // single-value comparison are told apart only by the two bound registers.
        Json condition{{"type", "identifier"},
                       {"format", standard ? "standard" : "extended"},
                       {"operator", withRangeForm(*op, *lower != *upper)}};
        if (standard) {
            // With a shift of 18 this is 0x3FFFF, the bits below a standard identifier.
            constexpr std::uint64_t kLowBits = (std::uint64_t{1} << kStandardIdShift) - 1;
            for (const auto& [name, value] :
                 {std::pair{"TRGEValueCanFrameIdMR", *lower}, std::pair{"TRLEValueCanFrameIdMR", *upper}}) {
                // Stray low bits are reported but do not stop the decoding; the shift below drops
                // them.
                if ((value & kLowBits) != 0) {
                    fields_.unmapped(name, p, value,
                                     "a standard identifier is shifted left by 18: bits 0 to 17 stay 0");
                }
            }
            // Identifier 0x123 is stored as 0x48C0000, and shifting right by 18 gives 0x123 again.
            // The mask removes anything above the 11 identifier bits.
            condition["lower"] = (*lower >> kStandardIdShift) & kStandardIdBits;
            condition["upper"] = (*upper >> kStandardIdShift) & kStandardIdBits;
        } else {
            // Extended bounds are taken as stored, without a shift.
            condition["lower"] = *lower;
            condition["upper"] = *upper;
        }
        condition["comparator"] = p;
        conditions.push_back(std::move(condition));
    }

    void data(std::uint32_t p, Json& conditions) {
        constexpr std::uint64_t kComparatorBits = module_map::condition::kDataComparatorBits;
        const auto evaluator = fields_("TPEvalCanFrameDataMR", p);
        if (!evaluator || *evaluator == 0) {
            return;
        }
        // Unlike the identifier, the comparator number comes from the register: if phrase 4 is the
        // second one with a data condition, it uses comparator 1.
        const auto comparator = static_cast<std::uint32_t>(*evaluator & kComparatorBits);
        const auto op = dataEvaluatorOperator(*evaluator);
        // The phrases before p can have taken at most comparators 0 to p - 1, so phrase p can get
        // p at the highest.
        if (!op || comparator > p) {
            fields_.unmapped("TPEvalCanFrameDataMR", p, *evaluator,
                             !op ? "the programs write an operand code ORed with the comparator"
                                 : "the programs hand data comparators out in phrase order: phrase " +
                                       std::to_string(p) + " uses comparator " + std::to_string(p) +
                                       " at the most");
            return;
        }
        constexpr DataComparator kRegisters{"TRMaskCanFrameDataMR", "TRGEValueCanFrameDataMR",
                                            "TRLEValueCanFrameDataMR"};
        // No condition is added when the comparator registers yield none.
        if (auto condition = dataCondition(fields_, kRegisters, comparator, *op)) {
            conditions.push_back(std::move(*condition));
        }
    }

    void dlc(std::uint32_t p, Json& conditions) {
        const auto evaluator = fields_("TPEvalCanFrameDlcMR", p);
        if (!evaluator || *evaluator == 0) {
            return;
        }
        // As with the frame type, phrase p owns comparator p, so only one nonzero value is
        // accepted.
        if (*evaluator != (kEnableBit6 | p)) {
            fields_.unmapped("TPEvalCanFrameDlcMR", p, *evaluator,
                             "the programs enable comparator " + std::to_string(p) + ": value " +
                                 std::to_string(kEnableBit6 | p));
            return;
        }
        fields_.use("TRMaskCanFrameDlcMR", p);
        const auto mask = fields_("TRMaskCanFrameDlcMR", p);
        if (!mask) {
            return;
        }
        Json dlcs = Json::array();
        // Bit n of the mask stands for DLC n, so a mask of 0x0C lists 2 and 3. A mask without any
        // of these bits still gives a condition, with an empty list.
        for (int code = 0; code <= module_map::condition::kMaxDataLengthCode; ++code) {
            if ((*mask >> code) & 1U) {
                dlcs.push_back(code);
            }
        }
        // A DLC above 8 sets bit 9, which the 9-bit comparator does not hold.
        conditions.push_back(Json{{"type", "dlc"}, {"dlcs", dlcs}, {"comparator", p}});
    }

    void event(std::uint32_t p, Json& conditions) {
        const auto evaluator = fields_("TPEvalCanEventTypeMR", p);
        if (!evaluator || *evaluator == 0) {
            return;
        }
        if (*evaluator != kEnableBit4) {
            fields_.unmapped("TPEvalCanEventTypeMR", p, *evaluator,
                             "the programs write 8: enabled, comparator 0");
            return;
        }
        // The phrases share the one event comparator, so its mask is read at instance 0 whatever p
        // is.
        fields_.use("TRMaskCanEventTypeMR", 0);
        const auto mask = fields_("TRMaskCanEventTypeMR", 0);
        // A missing mask does not drop the condition, as the enabled evaluator alone shows that
        // the phrase waits for an event. Only a mask with a different value does.
        if (mask && *mask != kEventTypeMask) {
            fields_.unmapped("TRMaskCanEventTypeMR", 0, *mask, "the programs write 4");
            return;
        }
        conditions.push_back(Json{{"type", "event"}, {"comparator", 0}});
    }

    void errorInformation(std::uint32_t p, Json& conditions) {
        const auto evaluator = fields_("TPEvalCanFrameErrorInfoMR", p);
        if (!evaluator || *evaluator == 0) {
            return;
        }
        if (*evaluator != kEnableBit4) {
            fields_.unmapped("TPEvalCanFrameErrorInfoMR", p, *evaluator,
                             "the programs write 8: enabled, comparator 0");
            return;
        }
        // This comparator is shared as well: two phrases with error conditions show the same list,
        // since both are read from instance 0.
        fields_.use("TRMaskCanFrameErrorInfoMR", 0);
        const auto mask = fields_("TRMaskCanFrameErrorInfoMR", 0);
        if (!mask) {
            return;
        }
        Json named = Json::array();
        // Holds the bits not yet explained. For mask 0x400A, bits 14 and 3 are named and cleared,
        // which leaves 2, so the mask is reported.
        std::uint64_t rest = *mask;
        for (const ErrorConditionRow& row : kErrorConditions) {
            const std::uint64_t bit = std::uint64_t{1} << row.bit;
            if ((*mask & bit) != 0) {
                named.push_back(Json{{"kind", row.kind}, {"bit", row.bit}});
                rest &= ~bit;
            }
        }
        // An enabled evaluator with an empty mask is reported too. In both cases the condition is
        // kept with whatever bits could be named.
        if (rest != 0 || named.empty()) {
            fields_.unmapped("TRMaskCanFrameErrorInfoMR", 0, *mask,
                             "the Normal program sets one of the bits " + errorBitList());
        }
        conditions.push_back(Json{{"type", "errorConditions"}, {"conditions", named}, {"comparator", 0}});
    }

    void timerCounter(std::uint32_t p, const TimerCounterRow& row, Json& conditions) {
        constexpr std::uint64_t kComparatorBits = module_map::condition::kDataComparatorBits;
        const auto evaluator = fields_(row.evaluator, p);
        if (!evaluator || *evaluator == 0) {
            return;
        }
        const auto comparator = static_cast<std::uint32_t>(*evaluator & kComparatorBits);
        const auto op = dataEvaluatorOperator(*evaluator);
        // The first test guards the subtraction, which is unsigned and would wrap for phrases 0
        // and 1. Phrase 4 must use comparator 2.
        if (p < kFirstTimerCounterPhrase || comparator != p - kFirstTimerCounterPhrase || !op) {
            fields_.unmapped(row.evaluator, p, *evaluator,
                             "the Advanced program writes an operand code ORed with comparator " +
                                 (p < kFirstTimerCounterPhrase
                                      ? std::string("p - 2, in phrases 2 to 5 only")
                                      : std::to_string(p - kFirstTimerCounterPhrase)));
            return;
        }
        // The bounds are indexed by comparator, not by phrase: for phrase 4 they are read at
        // instance 2.
        fields_.use(row.lower, comparator);
        fields_.use(row.upper, comparator);
        const auto lower = fields_(row.lower, comparator);
        const auto upper = fields_(row.upper, comparator);
        if (!lower || !upper) {
            return;
        }
        // Reported, after which the lower bound alone is shown as the value.
        if (*lower != *upper) {
            fields_.unmapped(row.upper, comparator, *upper,
                             "the Advanced program writes the same value to both bounds");
        }
        // Both bounds hold the value: the range forms 7 and 8 read as 1 and 2.
        conditions.push_back(Json{{"type", row.kind},
                                  {"number", row.number},
                                  {"operator", *op},
                                  {"value", *lower},
                                  {"comparator", comparator}});
    }

    void actions(std::uint32_t p, Json& phrase) {
        Json list = Json::array();
        const auto triggerOut = fields_("TPCanActionTriggerOut", p);
        const auto stop = fields_("TPCanActionStopFsm", p);
        // Both registers are needed, since firing and stopping are one action code; with one
        // missing, neither is shown or reported.
        if (triggerOut && stop) {
            if (*triggerOut == kFireTriggerOutput && *stop == program::kStopMachine) {
                list.push_back(Json{{"action", "fire and stop"}, {"code", module_map::action::kFireAndStop}});
            } else if (*triggerOut == kFireTriggerOutput) {
                list.push_back(Json{{"action", "fire"}});
            } else if (*triggerOut != 0) {
                fields_.unmapped("TPCanActionTriggerOut", p, *triggerOut, "the programs write 0 or 3");
            } else if (*stop != 0) {
                // Reached only when the trigger output is 0, that is, when the phrase would stop
                // the machine without firing.
                fields_.unmapped("TPCanActionStopFsm", p, *stop,
                                 "the programs stop the machine only together with firing the trigger output");
            }
        }
        for (const ActionTarget& action : kTimerCounterActionTargets) {
            const std::string_view name = action.target.name;
            const auto value = fields_(name, p);
            // Zero means the phrase leaves this timer or counter alone.
            if (!value || *value == 0) {
                continue;
            }
            using module_map::action::ActionCode;
            const auto& codes = module_map::action::kActionCodes;
            const auto row = std::find_if(codes.begin(), codes.end(), [&](const ActionCode& candidate) {
                // The value by itself is not enough to pick a row: the register's address must
                // match too, as the table covers several targets.
                return candidate.target.address == action.target.address && candidate.value == *value;
            });
            if (row == codes.end()) {
                fields_.unmapped(name, p, *value, "outside the action table");
                continue;
            }
            list.push_back(Json{{"action", action.text}, {"value", row->value}, {"code", row->code}});
        }
        phrase["actions"] = std::move(list);
        const auto state = fields_("TPCanActionState", p);
        Json next;
        // The range check keeps nextState within the three states, which also bounds the walk in
        // markReachable.
        if (state && *state < kCanStateCount) {
            next = *state;
        } else if (state) {
            fields_.unmapped("TPCanActionState", p, *state, "the programs go to states 0 to 2");
        }
        // Set even when null: markReachable reads this key through a const reference, where the
        // JSON library does not allow a missing key.
        phrase["nextState"] = next;
    }

    const RegisterImage& image_;
    FieldReader fields_;
    // Phrases named by the listed states, each once, in order of first mention. Empty until
    // states() has run; unwatchedEvaluators treats every phrase not in it as unwatched.
    std::vector<std::uint32_t> listedPhrases_;
};

}  // namespace

// A fresh decoder for each image, so no phrase list or finding carries over from one call to the
// next.
Json decodeCan(const RegisterImage& image) { return CanDecoder(image).decode(); }

}  // namespace zynctl
