#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <ostream>
#include <string_view>
#include <vector>

#include "module_map/registers.h"
#include "tests/vantrel/trigger/trigger_fixture.h"
#include "vantrel/registers/register_names.h"

namespace trigger_test {
namespace {

namespace reg = vantrel::reg;
using Writes = std::vector<FieldWrite>;

// The bus setup clears, phrase by phrase, every evaluator and every CAN
// action, and the LIN stop action: the LIN operator, state and trigger-output
// actions and both operators keep their values. Taken in register table order.
bool clearedPerPhrase(std::string_view name) {
    return name.starts_with("TPEval") || name.starts_with("TPCanAction") || name == reg::TPLinActionStopFsm.name;
}

std::vector<module_map::Field> registersClearedPerPhrase() {
    std::vector<module_map::Field> cleared;
    std::ranges::copy_if(module_map::kRegisters, std::back_inserter(cleared),
                         [](const module_map::Field& row) { return clearedPerPhrase(row.name); });
    return cleared;
}

Writes expectedClearing() {
    Writes writes;
    for (std::int32_t phrase = 0; phrase < 6; ++phrase) {
        for (const module_map::Field& field : registersClearedPerPhrase()) {
            writes.push_back(expectedWrite(field.name, phrase, 0));
        }
    }
    return writes;
}

// The writes the driver's clocking makes for a request, recorded on their own.
Writes clockingWrites(std::uint32_t requestedRate) {
    d2xx_double::clearCalls();
    std::uint32_t rate = requestedRate;
    std::uint32_t quanta = 0;
    zynConfigureBusClocking(0, requestedRate, &rate, &quanta);
    Writes writes = recordedFieldWrites();
    d2xx_double::clearCalls();
    return writes;
}

class CanBusSetup : public TriggerFixture {};

TEST_F(CanBusSetup, WritesTheWholeSequenceInOrder) {
    openLink();
    const Writes clocking = clockingWrites(500000);
    ASSERT_FALSE(clocking.empty());

    EXPECT_TRUE(controller.setUpCanBus());

    Writes expected{expectedWrite(reg::TriggerFsmControl, 0, 0)};
    const Writes clearing = expectedClearing();
    expected.insert(expected.end(), clearing.begin(), clearing.end());
    for (const FieldWrite& write : {expectedWrite(reg::XcvrControl, 0, 0), expectedWrite(reg::BusProtocolControl, 0, 4),
                                    expectedWrite(reg::VbatEnable, 0, 0), expectedWrite(reg::VbatSenseSource, 0, 1)}) {
        expected.push_back(write);
    }
    expected.insert(expected.end(), clocking.begin(), clocking.end());
    // No module answers the clocking's read-back: no quanta, sync segment 1.
    for (const FieldWrite& write :
         {expectedWrite(reg::CanProtocolTimingSamplePointLocation, 0, 70),
          expectedWrite(reg::CanProtocolTimingNumSamplePoints, 0, 1), expectedWrite(reg::CanProtocolTimingSJW, 0, 1),
          expectedWrite(reg::CanProtocolTimingSyncSeg, 0, 1), expectedWrite(reg::CanAckEnable, 0, 1),
          expectedWrite(reg::CanErrorFrameEnable, 0, 3)}) {
        expected.push_back(write);
    }
    EXPECT_EQ(recordedFieldWrites(), expected);
    // The one read: "UsbConnectionGood", before any write.
    ASSERT_FALSE(d2xx_double::calls().empty());
    EXPECT_EQ(d2xx_double::calls().front().function, d2xx_double::Function::write);
    EXPECT_EQ(d2xx_double::calls().at(1).function, d2xx_double::Function::read);
}

// On the module: phrases 0 to 5 of the phrase registers end cleared, phrases
// 6 and 7 and the registers the setup does not clear keep what they held.
TEST_F(CanBusSetup, ClearsSixPhrasesOnly) {
    attachModule();
    std::vector<module_map::Field> phraseRegisters;
    std::ranges::copy_if(module_map::kRegisters, std::back_inserter(phraseRegisters), [](const module_map::Field& row) {
        return row.name.starts_with("TP") || row.name.starts_with("TS");
    });
    const auto address = [](const module_map::Field& field, std::uint32_t phrase) {
        return module_map::instanceAddress(field.address, phrase);
    };
    for (const module_map::Field& field : phraseRegisters) {
        for (std::uint32_t phrase = 0; phrase <= 7; ++phrase) {
            peer.model().poke(address(field, phrase), field.width, 1);
        }
    }
    openLink();

    EXPECT_TRUE(controller.clearTriggerPhrases());

    EXPECT_EQ(recordedFieldWrites().size(), 6 * registersClearedPerPhrase().size());
    for (const module_map::Field& field : phraseRegisters) {
        for (std::uint32_t phrase = 0; phrase <= 7; ++phrase) {
            const std::uint64_t expected = clearedPerPhrase(field.name) && phrase < 6 ? 0 : 1;
            EXPECT_EQ(peer.model().peek(address(field, phrase), field.width), expected)
                << field.name << " phrase " << phrase;
        }
    }
}

TEST_F(CanBusSetup, ClockingRequestsTheActualBitRate) {
    controller.actualBitRate = 125000;
    openLink();
    const Writes expected = clockingWrites(125000);
    controller.setUpCanBus();
    const Writes writes = recordedFieldWrites();
    const auto found = std::search(writes.begin(), writes.end(), expected.begin(), expected.end());
    EXPECT_NE(found, writes.end());
    // The requested-rate register receives the rate as the query left it.
    const FieldWrite requestedRate{0x800410, 24, 125000};
    EXPECT_NE(std::find(writes.begin(), writes.end(), requestedRate), writes.end());
}

// A failed quanta query leaves no actual rate: the bus is clocked at the rate
// the Java side asked for, not at the lowest rate of the clocking.
TEST_F(CanBusSetup, AfterAFailedQuantaQueryClockingRequestsTheRequestedRate) {
    controller.requestedBitRate = 500000;
    controller.actualBitRate = 0;
    openLink();
    controller.setUpCanBus();
    const Writes writes = recordedFieldWrites();
    const FieldWrite requestedRate{0x800410, 24, 500000};
    EXPECT_NE(std::find(writes.begin(), writes.end(), requestedRate), writes.end());
    const Writes expected = clockingWrites(500000);
    EXPECT_NE(std::search(writes.begin(), writes.end(), expected.begin(), expected.end()), writes.end());
}

// With a module answering, the clocking gives the quanta per bit, and from
// them the sync segment.
TEST_F(CanBusSetup, SyncSegmentFollowsTheQuantaOfTheBitRate) {
    attachModule();
    const FieldWrite syncSegment = expectedWrite(reg::CanProtocolTimingSyncSeg, 0, 0);
    const FieldWrite quantaRegister{0x800440, 8, 0};
    struct Case {
        std::int32_t bitRate;
        std::uint64_t quanta;
        std::uint64_t segment;
    };
    for (const Case& c : {Case{1000000, 20, 1}, Case{500000, 40, 2}, Case{125000, 80, 3}, Case{20000, 200, 8}}) {
        controller.actualBitRate = c.bitRate;
        openLink();
        EXPECT_TRUE(controller.setUpCanBus());
        EXPECT_EQ(moduleHolds(quantaRegister), c.quanta) << c.bitRate;
        EXPECT_EQ(moduleHolds(syncSegment), c.segment) << c.bitRate;
        // The bus setup leaves the rate of the query alone.
        EXPECT_EQ(controller.actualBitRate, c.bitRate);
    }
}

struct BusCase {
    bool ackEnable;
    std::int16_t busProtocol;
    std::int32_t protocolCode;
    std::int32_t vbatEnable;
    std::int32_t vbatSense;
    std::int32_t ack;
    std::int32_t errorFrames;
};

void PrintTo(const BusCase& c, std::ostream* os) {
    *os << "protocol " << c.busProtocol << ", acknowledge " << (c.ackEnable ? "on" : "off");
}

class BusSelection : public TriggerFixture, public testing::WithParamInterface<BusCase> {};

TEST_P(BusSelection, ProtocolVbatAndParticipation) {
    const BusCase& c = GetParam();
    settings.ackEnable = c.ackEnable;
    settings.busProtocol = c.busProtocol;
    openLink();
    EXPECT_TRUE(controller.setUpCanBus());
    const Writes writes = recordedFieldWrites();
    auto only = [&](std::string_view name) {
        const Writes toRegister = writesTo(writes, name);
        return toRegister.size() == 1 ? toRegister.front() : FieldWrite{};
    };
    EXPECT_EQ(only(reg::BusProtocolControl), expectedWrite(reg::BusProtocolControl, 0, c.protocolCode));
    EXPECT_EQ(only(reg::VbatEnable), expectedWrite(reg::VbatEnable, 0, c.vbatEnable));
    EXPECT_EQ(only(reg::VbatSenseSource), expectedWrite(reg::VbatSenseSource, 0, c.vbatSense));
    EXPECT_EQ(only(reg::CanAckEnable), expectedWrite(reg::CanAckEnable, 0, c.ack));
    EXPECT_EQ(only(reg::CanErrorFrameEnable), expectedWrite(reg::CanErrorFrameEnable, 0, c.errorFrames));
}

INSTANTIATE_TEST_SUITE_P(Cases, BusSelection,
                         testing::Values(BusCase{true, 1, 4, 0, 1, 1, 3}, BusCase{true, 2, 8, 0, 1, 1, 3},
                                         BusCase{false, 3, 12, 3, 0, 0, 0}, BusCase{false, 0, -1, 0, 1, 0, 0},
                                         BusCase{true, 4, -1, 0, 1, 1, 3}, BusCase{true, -3, -1, 0, 1, 1, 3}));

TEST(SyncSegmentFromQuanta, BandsOfTwentyFive) {
    vantrel::ModuleController controller;
    const std::array<std::array<std::int32_t, 2>, 17> cases{{
        {INT_MIN, 1},
        {-5, 1},
        {0, 1},
        {20, 1},
        {37, 1},
        {38, 2},
        {40, 2},
        {62, 2},
        {63, 3},
        {80, 3},
        {112, 4},
        {113, 5},
        {200, 8},
        {237, 9},
        {238, 10},
        {1000, 10},
        {INT_MAX, 10},
    }};
    for (const auto& [quanta, segment] : cases) {
        EXPECT_EQ(controller.syncSegmentFromQuanta(quanta), segment) << quanta;
    }
}

}  // namespace
}  // namespace trigger_test
