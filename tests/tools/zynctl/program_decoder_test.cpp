// Decoding register images into programs: each value that no program of
// this system writes is named with its register, instance, value and the
// reason zynctl gives, and a clean program gives none.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "module_map/instances.h"
#include "module_map/registers.h"
#include "tools/zynctl/program_decoder.h"

namespace zynctl {
namespace {

namespace reg = module_map::reg;

struct Write {
    module_map::Field field;
    std::uint32_t instance;
    std::uint64_t value;
};

// One instance of a register, in one transfer or two, as a log replays it.
void put(RegisterImage& image, const Write& write) {
    constexpr std::uint32_t kTransferBits = 32;
    const std::uint32_t address = module_map::instanceAddress(write.field.address, write.instance);
    if (write.field.width <= kTransferBits) {
        image.set(address, write.field.width, static_cast<std::uint32_t>(write.value));
        return;
    }
    image.set(address, kTransferBits, static_cast<std::uint32_t>(write.value));
    image.set(address + kTransferBits, write.field.width - kTransferBits,
              static_cast<std::uint32_t>(write.value >> kTransferBits));
}

// Every register 0 in six instances, then what a clean one-phrase program
// of each side writes: phrase 0 in every slot of state 0, operator 2, the
// trigger output's settings, bus protocol 1.
RegisterImage cleanImage() {
    RegisterImage image;
    constexpr std::uint32_t kInstances = 6;
    for (const module_map::Field& row : module_map::kRegisters) {
        for (std::uint32_t instance = 0; instance < kInstances; ++instance) {
            put(image, {row, instance, 0});
        }
    }
    for (const Write& write : std::vector<Write>{
             {reg::BusProtocolControl, 0, 4},
             {reg::TPCanOperator, 0, 2},
             {reg::TriggerOutInitialValue, 0, 1},
             {reg::TriggerOutDuration, 0, 10},
             {reg::TPLinOperator, 0, 2},
             {reg::TPLinActionTriggerOut, 0, 3},
             {reg::TPLinActionStopFsm, 0, 1},
         }) {
        put(image, write);
    }
    return image;
}

struct Case {
    const char* name;
    bool lin;
    std::vector<Write> writes;
    // The one value listed as no program's: register, instance, value, reason.
    const char* reg;
    std::uint32_t instance;
    std::uint64_t value;
    const char* reason;
};

// State 0 watches phrase p too (its slot 1), and p has the CAN operator.
std::vector<Write> watched(std::uint32_t p, std::vector<Write> writes) {
    writes.insert(writes.begin(), {{reg::TSPhrase1, 0, p}, {reg::TPCanOperator, p, 2}});
    return writes;
}

Json unmappedOf(const Case& c) {
    RegisterImage image = cleanImage();
    for (const Write& write : c.writes) {
        put(image, write);
    }
    return (c.lin ? decodeLin(image) : decodeCan(image))["unmapped"];
}

TEST(ProgramDecoder, CleanProgramsHaveNothingUnmapped) {
    EXPECT_EQ(decodeCan(cleanImage())["unmapped"], Json::array());
    EXPECT_EQ(decodeLin(cleanImage())["unmapped"], Json::array());
}

TEST(ProgramDecoder, NamesEachFrameTypeMaskTheProgramsWrite) {
    struct FrameType {
        std::uint64_t mask;
        Json code;
        const char* name;
    };
    for (const FrameType& c : {
             FrameType{2, nullptr, "frame-type bit 1 (kind 13)"},
             FrameType{4, 1, "standard frame"},
             FrameType{8, 2, "extended frame"},
             FrameType{16, 3, "frame type 3 (kind 6, standard)"},
             FrameType{32, 4, "frame type 4 (kind 6, extended)"},
         }) {
        RegisterImage image = cleanImage();
        put(image, {reg::TPEvalCanFrameTypeMR, 0, 32});
        put(image, {reg::TRMaskCanFrameTypeMR, 0, c.mask});
        const Json can = decodeCan(image);
        const Json expected{{"type", "frameType"}, {"frameType", c.name}, {"code", c.code}, {"comparator", 0}};
        EXPECT_EQ(can["phrases"][0]["conditions"], Json::array({expected})) << c.name;
        EXPECT_EQ(can["unmapped"], Json::array()) << c.name;
    }
}

TEST(ProgramDecoder, NamesEachValueNoProgramWritesWithItsReason) {
    const std::vector<Case> cases{
        // CAN bus and trigger output.
        {"bus protocol of -1",
         false,
         {{reg::BusProtocolControl, 0, 31}},
         "BusProtocolControl",
         0,
         31,
         "the bus setup writes 4, 8 or 12 for busProtocol 1 to 3 (31 is the -1 of a busProtocol outside 1..3)"},
        {"trigger output duration",
         false,
         {{reg::TriggerOutDuration, 0, 11}},
         "TriggerOutDuration",
         0,
         11,
         "every trigger program writes 10"},
        // States and phrases.
        {"slot beyond the phrases",
         false,
         {{reg::TSPhrase1, 0, 7}},
         "TSPhrase1",
         0,
         7,
         "a state slot names phrases 0 to 5 (or 31, the -1 of an empty slot)"},
        {"operator", false, {{reg::TPCanOperator, 0, 5}}, "TPCanOperator", 0, 5, "every CAN program writes operator 2"},
        {"passive error state",
         false,
         {{reg::TPEvalCanFramePassiveErrorStateMR, 0, 1}},
         "TPEvalCanFramePassiveErrorStateMR",
         0,
         1,
         "no program enables the passive-error-state evaluator"},
        // Conditions.
        {"frame type of another comparator", false, watched(3, {{reg::TPEvalCanFrameTypeMR, 3, 32}}),
         "TPEvalCanFrameTypeMR", 3, 32, "the programs enable comparator 3: value 35"},
        {"frame type mask of two bits",
         false,
         {{reg::TPEvalCanFrameTypeMR, 0, 32}, {reg::TRMaskCanFrameTypeMR, 0, 6}},
         "TRMaskCanFrameTypeMR",
         0,
         6,
         "the programs write one frame-type bit: 2, 4, 8, 16 or 32"},
        {"identifier evaluator of -1",
         false,
         {{reg::TPEvalCanFrameIdMR, 0, 0x7F}},
         "TPEvalCanFrameIdMR",
         0,
         0x7F,
         "all bits set: the -1 a program writes for an operator outside 1..8"},
        {"identifier of another comparator",
         false,
         {{reg::TPEvalCanFrameIdMR, 0, (8 << 2) | 1}},
         "TPEvalCanFrameIdMR",
         0,
         33,
         "the programs write an operand code shifted by 2 with comparator 0"},
        {"standard identifier with low bits",
         false,
         {{reg::TPEvalCanFrameTypeMR, 0, 32},
          {reg::TRMaskCanFrameTypeMR, 0, 4},
          {reg::TPEvalCanFrameIdMR, 0, 8 << 2},
          {reg::TRGEValueCanFrameIdMR, 0, (0x123 << 18) | 1},
          {reg::TRLEValueCanFrameIdMR, 0, 0x123 << 18}},
         "TRGEValueCanFrameIdMR",
         0,
         (0x123 << 18) | 1,
         "a standard identifier is shifted left by 18: bits 0 to 17 stay 0"},
        {"data evaluator without operator",
         false,
         {{reg::TPEvalCanFrameDataMR, 0, 3}},
         "TPEvalCanFrameDataMR",
         0,
         3,
         "the programs write an operand code ORed with the comparator"},
        {"data comparator ahead of its phrase", false, watched(2, {{reg::TPEvalCanFrameDataMR, 2, 11}}),
         "TPEvalCanFrameDataMR", 2, 11,
         "the programs hand data comparators out in phrase order: phrase 2 uses comparator 2 at the most"},
        {"DLC of another comparator",
         false,
         {{reg::TPEvalCanFrameDlcMR, 0, 1}},
         "TPEvalCanFrameDlcMR",
         0,
         1,
         "the programs enable comparator 0: value 32"},
        {"event evaluator",
         false,
         {{reg::TPEvalCanEventTypeMR, 0, 9}},
         "TPEvalCanEventTypeMR",
         0,
         9,
         "the programs write 8: enabled, comparator 0"},
        {"event mask",
         false,
         {{reg::TPEvalCanEventTypeMR, 0, 8}, {reg::TRMaskCanEventTypeMR, 0, 2}},
         "TRMaskCanEventTypeMR",
         0,
         2,
         "the programs write 4"},
        {"error-information evaluator",
         false,
         {{reg::TPEvalCanFrameErrorInfoMR, 0, 9}},
         "TPEvalCanFrameErrorInfoMR",
         0,
         9,
         "the programs write 8: enabled, comparator 0"},
        {"error-information bit of no kind",
         false,
         {{reg::TPEvalCanFrameErrorInfoMR, 0, 8}, {reg::TRMaskCanFrameErrorInfoMR, 0, 2}},
         "TRMaskCanFrameErrorInfoMR",
         0,
         2,
         "the Normal program sets one of the bits 14, 3, 5, 0, 2, 6"},
        {"timer in phrase 0",
         false,
         {{reg::TPEvalCanTimer0, 0, 8}},
         "TPEvalCanTimer0",
         0,
         8,
         "the Advanced program writes an operand code ORed with comparator p - 2, in phrases 2 to 5 only"},
        {"timer of another comparator", false, watched(3, {{reg::TPEvalCanTimer1, 3, 8}}), "TPEvalCanTimer1", 3, 8,
         "the Advanced program writes an operand code ORed with comparator 1"},
        {"counter bounds that differ", false,
         watched(
             2, {{reg::TPEvalCanCounter0, 2, 8}, {reg::TRGEValueCanCounter0, 0, 5}, {reg::TRLEValueCanCounter0, 0, 6}}),
         "TRLEValueCanCounter0", 0, 6, "the Advanced program writes the same value to both bounds"},
        // Actions.
        {"trigger-output action",
         false,
         {{reg::TPCanActionTriggerOut, 0, 1}},
         "TPCanActionTriggerOut",
         0,
         1,
         "the programs write 0 or 3"},
        {"stop without firing",
         false,
         {{reg::TPCanActionStopFsm, 0, 1}},
         "TPCanActionStopFsm",
         0,
         1,
         "the programs stop the machine only together with firing the trigger output"},
        {"timer action of no code",
         false,
         {{reg::TPCanActionTimer0, 0, 7}},
         "TPCanActionTimer0",
         0,
         7,
         "outside the action table"},
        {"state beyond the states",
         false,
         {{reg::TPCanActionState, 0, 5}},
         "TPCanActionState",
         0,
         5,
         "the programs go to states 0 to 2"},
        // LIN.
        {"LIN slot",
         true,
         {{reg::TSLinPhrase3, 0, 1}},
         "TSLinPhrase3",
         0,
         1,
         "the LIN program lists phrase 0 in every slot"},
        {"LIN operator",
         true,
         {{reg::TPLinOperator, 0, 1}},
         "TPLinOperator",
         0,
         1,
         "the LIN program writes operator 2"},
        {"LIN event evaluator",
         true,
         {{reg::TPEvalLinEventTypeMR, 0, 1}},
         "TPEvalLinEventTypeMR",
         0,
         1,
         "the LIN program switches the event evaluators off"},
        {"LIN valid-data evaluator",
         true,
         {{reg::TPEvalLinFrameNumValidDataMR, 0, 1}},
         "TPEvalLinFrameNumValidDataMR",
         0,
         1,
         "no program enables this evaluator"},
        {"LIN trigger-output action",
         true,
         {{reg::TPLinActionTriggerOut, 0, 1}},
         "TPLinActionTriggerOut",
         0,
         1,
         "the LIN program writes 3"},
        // Without a condition this is what the CAN bus setup leaves of a LIN program.
        {"LIN program that does not stop",
         true,
         {{reg::TPLinActionStopFsm, 0, 0},
          {reg::TPEvalLinFrameErrorInfoMR, 0, 8},
          {reg::TRMaskLinFrameErrorInfoMR, 0, 4}},
         "TPLinActionStopFsm",
         0,
         0,
         "the LIN program writes 1"},
        {"LIN next state",
         true,
         {{reg::TPLinActionState, 0, 1}},
         "TPLinActionState",
         0,
         1,
         "the LIN program stays in state 0"},
        {"LIN identifier evaluator",
         true,
         {{reg::TPEvalLinFrameIdMR, 0, 0x7F}},
         "TPEvalLinFrameIdMR",
         0,
         0x7F,
         "the LIN program writes an operand code shifted by 2, comparator 0"},
        {"LIN data evaluator",
         true,
         {{reg::TPEvalLinFrameDataMR, 0, 3}},
         "TPEvalLinFrameDataMR",
         0,
         3,
         "the LIN program writes an operand code, comparator 0"},
        {"LIN error-information evaluator",
         true,
         {{reg::TPEvalLinFrameErrorInfoMR, 0, 9}},
         "TPEvalLinFrameErrorInfoMR",
         0,
         9,
         "the LIN program writes 8"},
    };
    for (const Case& c : cases) {
        const Json expected = Json::array(
            {Json{{"register", c.reg}, {"instance", c.instance}, {"value", c.value}, {"reason", c.reason}}});
        EXPECT_EQ(unmappedOf(c), expected) << c.name;
    }
}

}  // namespace
}  // namespace zynctl
