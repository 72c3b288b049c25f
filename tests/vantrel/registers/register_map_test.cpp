#include "vantrel/registers/register_map.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>

#include "vantrel/registers/register_names.h"

namespace vantrel {
namespace {

// FNV-1a, 64 bits, of the lines "name address width\n" (address and width in
// decimal) of the module's register table as its documentation lists it, row
// by row: any row moved, renamed, readdressed or resized changes it.
constexpr std::uint64_t kDocumentedTableDigest = 0x676876f3dc9f697a;

std::uint64_t digestOfRows(const RegisterMap& map) {
    std::uint64_t digest = 0xcbf29ce484222325;
    for (std::size_t row = 0; row < static_cast<std::size_t>(map.rowCount); ++row) {
        const std::string line = map.names[row] + " " + std::to_string(map.baseAddresses[row]) + " " +
                                 std::to_string(map.widths[row]) + "\n";
        for (const char byte : line) {
            digest = (digest ^ static_cast<unsigned char>(byte)) * 0x100000001b3;
        }
    }
    return digest;
}

TEST(RegisterMap, HoldsTheDocumentedTableInRowOrder) {
    const RegisterMap map;
    ASSERT_EQ(map.rowCount, 98);
    EXPECT_EQ(map.instanceShift, 17);
    EXPECT_EQ(digestOfRows(map), kDocumentedTableDigest);
    EXPECT_EQ(map.names[0], "TPEvalCanEventTypeMR");
    EXPECT_EQ(map.names[97], "TRMaskLinFrameErrorInfoMR");
    EXPECT_TRUE(map.names[98].empty());
    EXPECT_EQ(map.widths[98], 0);
}

// Names are unique, so the linear search finds every row by its own name.
TEST(RegisterMap, EveryRowIsFoundByItsName) {
    const RegisterMap map;
    for (std::size_t row = 0; row < static_cast<std::size_t>(map.rowCount); ++row) {
        std::int32_t width = -7;
        EXPECT_EQ(map.lookup(map.names[row], 0, width), map.baseAddresses[row]) << map.names[row];
        EXPECT_EQ(width, map.widths[row]) << map.names[row];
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
    testing::Values(
        LookupCase{"TriggerFsmControl", 0, 0x800240, 4},
        LookupCase{"TriggerFsmControl", 1, 0x820240, 4},
        LookupCase{"TSPhrase3", 2, 0x800CAF | (2 << 17), 5},
        LookupCase{"TSLinPhrase7", 63, 0x801600 + 63 * 0x20000, 5},
        // From instance 64 on the instance reaches bit 23, which every
        // writable base already has: the OR is no longer the sum.
        LookupCase{"TriggerFsmControl", 64, 0x800240, 4},
        LookupCase{"HardwareRevMajor", 64, 0x800010, 16},
        // A negative instance sets every bit from 17 up.
        LookupCase{"TriggerFsmControl", -1, static_cast<std::int32_t>(0xFFFE0240u), 4},
        LookupCase{"TSPhrase0", 0x7FFFFFFF, static_cast<std::int32_t>(0xFFFE0CA0u), 5},
        // White space around the name is ignored, inside it is not.
        LookupCase{" TriggerFsmControl\t", 0, 0x800240, 4},
        LookupCase{" \t\n\v\f\rTSPhrase0\r\n", 1, 0x820CA0, 5},
        LookupCase{"Trigger FsmControl", 0, -1, 0},
        // Exact, case-sensitive names only.
        LookupCase{"triggerfsmcontrol", 0, -1, 0},
        LookupCase{"TriggerFsmControlX", 0, -1, 0},
        LookupCase{"TriggerFsm", 0, -1, 0},
        LookupCase{"NoSuchRegister", 5, -1, 0},
        LookupCase{"", 0, -1, 0},
        LookupCase{" \t ", 3, -1, 0},
        // Read-only rows lie below 0x400000.
        LookupCase{"HardwareRevMajor", 0, 0x10, 16},
        LookupCase{"TInfoTimer1", 0, 0x4B0, 48},
        LookupCase{"TRMaskCanFrameDataMR", 0, 0x8009A8, 64}));

}  // namespace
}  // namespace vantrel
