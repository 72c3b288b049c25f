#include "vantrel/registers/register_map.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

namespace vantrel {
namespace {

// The module's register table as its documentation lists it, row by row:
// name, base address of instance 0, width in bits.
struct DocumentedRow {
    const char* name;
    std::int32_t address;
    std::int32_t width;
};

// clang-format off
constexpr std::array<DocumentedRow, 98> kDocumentedTable{{
    {"TPEvalCanEventTypeMR",                 0x800C30,  4},
    {"TPEvalCanFrameTypeMR",                 0x800C51,  6},
    {"TPEvalCanFrameDataMR",                 0x800C64,  5},
    {"TPEvalCanFrameIdMR",                   0x800C57,  7},
    {"TPEvalCanFrameDlcMR",                  0x800C5E,  6},
    {"TPEvalCanFrameErrorInfoMR",            0x800C7E,  4},
    {"TPEvalCanFramePassiveErrorStateMR",    0x800C39,  2},
    {"TPEvalCanTimer0",                      0x800BCE,  5},
    {"TPEvalCanTimer1",                      0x800BD3,  5},
    {"TPEvalCanCounter0",                    0x800BC4,  5},
    {"TPEvalCanCounter1",                    0x800BC9,  5},
    {"TPCanActionTriggerOut",                0x800B92,  2},
    {"TPCanActionState",                     0x800B80,  4},
    {"TPCanActionTimer0",                    0x800B88,  3},
    {"TPCanActionTimer1",                    0x800B8B,  3},
    {"TPCanActionCounter0",                  0x800B84,  2},
    {"TPCanActionCounter1",                  0x800B86,  2},
    {"TRMaskCanEventTypeMR",                 0x80071B,  3},
    {"TRMaskCanFrameDataMR",                 0x8009A8, 64},
    {"UsbConnectionGood",                    0x000100,  1},
    {"XcvrControl",                          0x8003E0,  5},
    {"BusProtocolControl",                   0x800400,  5},
    {"CanProtocolTimingSamplePointLocation", 0x800468,  8},
    {"CanProtocolTimingNumSamplePoints",     0x800470,  7},
    {"CanProtocolTimingSJW",                 0x800478,  8},
    {"CanAckEnable",                         0x800491,  1},
    {"TSPhrase0",                            0x800CA0,  5},
    {"TSPhrase1",                            0x800CA5,  5},
    {"TSPhrase2",                            0x800CAA,  5},
    {"TSPhrase3",                            0x800CAF,  5},
    {"TSPhrase4",                            0x800CB4,  5},
    {"TSPhrase5",                            0x800CB9,  5},
    {"TSPhrase6",                            0x800CBE,  5},
    {"TSPhrase7",                            0x800CC3,  5},
    {"TriggerOutInitialValue",               0x80024C,  2},
    {"TriggerOutPulseBehavior",              0x80024E,  3},
    {"TriggerOutDuration",                   0x800253, 24},
    {"TriggerOutSynchronization",            0x800251,  2},
    {"TPCanOperator",                        0x800BB0,  5},
    {"TriggerFsmControl",                    0x800240,  4},
    {"TREQValueCanFramePassiveErrorStateMR", 0x80072F,  1},
    {"TRMaskCanFrameErrorInfoMR",            0x800B67, 16},
    {"TRMaskCanFrameTypeMR",                 0x80095C,  6},
    {"TRGEValueCanTimer0",                   0x800544, 48},
    {"TRLEValueCanTimer0",                   0x800584, 48},
    {"TRGEValueCanTimer1",                   0x8005C4, 48},
    {"TRLEValueCanTimer1",                   0x800604, 48},
    {"TRGEValueCanCounter0",                 0x8004C4, 32},
    {"TRLEValueCanCounter0",                 0x8004E4, 32},
    {"TRGEValueCanCounter1",                 0x800504, 32},
    {"TRLEValueCanCounter1",                 0x800524, 32},
    {"CanProtocolTimingSyncSeg",             0x800480,  8},
    {"TRGEValueCanFrameIdMR",                0x800962, 29},
    {"TRLEValueCanFrameIdMR",                0x80097F, 29},
    {"TRLEValueCanFrameDataMR",              0x800A28, 64},
    {"TRGEValueCanFrameDataMR",              0x8009E8, 64},
    {"TRMaskCanFrameDlcMR",                  0x80099C,  9},
    {"TPCanActionStopFsm",                   0x800B94,  1},
    {"VbatEnable",                           0x8002A0,  2},
    {"VbatSenseSource",                      0x8002A2,  1},
    {"TInfoCounter0",                        0x000430, 32},
    {"TInfoCounter1",                        0x000450, 32},
    {"TInfoTimer0",                          0x000470, 48},
    {"TInfoTimer1",                          0x0004B0, 48},
    {"HardwareSerialNum",                    0x000030, 16},
    {"HardwareRevMajor",                     0x000010, 16},
    {"HardwareRevMinor",                     0x000020, 16},
    {"FirmwareSet0RevMajor",                 0x000048,  8},
    {"FirmwareSet0RevMinor",                 0x000050,  8},
    {"CanErrorFrameEnable",                  0x800492,  2},
    {"TRMaskLinEventTypeMR",                 0x801100,  4},
    {"TPEvalLinEventTypeMR",                 0x801290,  4},
    {"TPLinActionState",                     0x801450,  4},
    {"TPLinActionTriggerOut",                0x8014C0,  2},
    {"TPLinOperator",                        0x8014E0,  5},
    {"BusProtocolControlMore",               0x80040D,  3},
    {"TPEvalLinEventDurationMR",             0x8012A0,  5},
    {"TPEvalLinFrameIdMR",                   0x8012B0,  7},
    {"TPEvalLinFrameNumValidDataMR",         0x8012C0,  6},
    {"TPEvalLinFrameDataMR",                 0x8012D0,  5},
    {"TPEvalLinFrameErrorInfoMR",            0x8012E0,  4},
    {"TPEvalLinEventJustPosted",             0x801280,  2},
    {"TPLinActionStopFsm",                   0x8014D0,  1},
    {"TRGEValueLinFrameIdMR",                0x801170,  6},
    {"TRLEValueLinFrameIdMR",                0x801180,  6},
    {"LinProtocolChecksumCtrl",              0x801018,  1},
    {"TSLinPhrase0",                         0x801590,  5},
    {"TSLinPhrase1",                         0x8015A0,  5},
    {"TSLinPhrase2",                         0x8015B0,  5},
    {"TSLinPhrase3",                         0x8015C0,  5},
    {"TSLinPhrase4",                         0x8015D0,  5},
    {"TSLinPhrase5",                         0x8015E0,  5},
    {"TSLinPhrase6",                         0x8015F0,  5},
    {"TSLinPhrase7",                         0x801600,  5},
    {"TRGEValueLinFrameDataMR",              0x8011E0, 64},
    {"TRLEValueLinFrameDataMR",              0x801220, 64},
    {"TRMaskLinFrameDataMR",                 0x8011A0, 64},
    {"TRMaskLinFrameErrorInfoMR",            0x801260, 32},
}};
// clang-format on
// A row left out would leave the last entry empty.
static_assert(kDocumentedTable.back().name != nullptr);

TEST(RegisterMap, HoldsTheDocumentedTableInRowOrder) {
    const RegisterMap map;
    EXPECT_EQ(map.instanceShift, 17);
    ASSERT_EQ(map.rowCount, static_cast<std::int32_t>(kDocumentedTable.size()));
    for (std::size_t row = 0; row < kDocumentedTable.size(); ++row) {
        const DocumentedRow& documented = kDocumentedTable[row];
        SCOPED_TRACE(testing::Message() << "row " << row + 1 << " " << documented.name);
        EXPECT_EQ(map.names[row], documented.name);
        EXPECT_EQ(map.baseAddresses[row], documented.address);
        EXPECT_EQ(map.widths[row], documented.width);
    }
    // The rows past the table stay empty.
    EXPECT_TRUE(map.names[kDocumentedTable.size()].empty());
    EXPECT_EQ(map.widths[kDocumentedTable.size()], 0);
}

// Every documented name finds its own row, whatever rows lie before it:
// a lookup that stopped at a prefix, a near name or a neighbouring row
// would give another row's address or width.
TEST(RegisterMap, EveryRowIsFoundByItsName) {
    const RegisterMap map;
    constexpr std::int32_t kInstance = 1;
    for (const DocumentedRow& documented : kDocumentedTable) {
        std::int32_t width = -7;
        EXPECT_EQ(map.lookup(documented.name, kInstance, width), documented.address | (kInstance << 17))
            << documented.name;
        EXPECT_EQ(width, documented.width) << documented.name;
    }
}

struct LookupCase {
    const char* name;
    std::int32_t instance;
    std::int32_t address;
    std::int32_t width;

    friend void PrintTo(const LookupCase& c, std::ostream* os) {
        *os << testing::PrintToString(std::string(c.name)) << " instance " << c.instance;
    }
};

class RegisterLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(RegisterLookup, ComposesAddressAndWidth) {
    const RegisterMap map;
    const LookupCase& c = GetParam();
    std::int32_t width = -7;
    EXPECT_EQ(map.lookup(c.name, c.instance, width), c.address);
    EXPECT_EQ(width, c.width);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegisterLookup,
    testing::Values(LookupCase{"TriggerFsmControl", 0, 0x800240, 4}, LookupCase{"TriggerFsmControl", 1, 0x820240, 4},
                    LookupCase{"TSPhrase3", 2, 0x800CAF | (2 << 17), 5},
                    LookupCase{"TSLinPhrase7", 63, 0x801600 + 63 * 0x20000, 5},
                    // From instance 64 on the instance reaches bit 23, which every
                    // writable base already has: the OR is no longer the sum.
                    LookupCase{"TriggerFsmControl", 64, 0x800240, 4}, LookupCase{"HardwareRevMajor", 64, 0x800010, 16},
                    // A negative instance sets every bit from 17 up.
                    LookupCase{"TriggerFsmControl", -1, static_cast<std::int32_t>(0xFFFE0240u), 4},
                    LookupCase{"TSPhrase0", 0x7FFFFFFF, static_cast<std::int32_t>(0xFFFE0CA0u), 5},
                    // White space around the name is ignored, inside it is not.
                    LookupCase{" TriggerFsmControl\t", 0, 0x800240, 4},
                    LookupCase{" \t\n\v\f\rTSPhrase0\r\n", 1, 0x820CA0, 5}, LookupCase{"Trigger FsmControl", 0, -1, 0},
                    // Exact, case-sensitive names only.
                    LookupCase{"triggerfsmcontrol", 0, -1, 0}, LookupCase{"TriggerFsmControlX", 0, -1, 0},
                    LookupCase{"TriggerFsm", 0, -1, 0}, LookupCase{"NoSuchRegister", 5, -1, 0},
                    LookupCase{"", 0, -1, 0}, LookupCase{" \t ", 3, -1, 0},
                    // Read-only rows lie below 0x400000.
                    LookupCase{"HardwareRevMajor", 0, 0x10, 16}, LookupCase{"TInfoTimer1", 0, 0x4B0, 48},
                    LookupCase{"TRMaskCanFrameDataMR", 0, 0x8009A8, 64}));

}  // namespace
}  // namespace vantrel
