// The states and phrase actions of the Advanced CAN trigger.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/vantrel/trigger/program_registers.h"
#include "tests/vantrel/trigger/advanced_fixture.h"
#include "vantrel/registers/register_names.h"

namespace advanced_test {
namespace {

namespace reg = vantrel::reg;
using Values = std::vector<std::uint64_t>;

class StateSlots : public AdvancedFixture {
protected:
    // The value each slot of state received, one write per slot.
    std::vector<std::uint64_t> slotList(std::int32_t state) {
        std::vector<std::uint64_t> list;
        for (std::string_view slot : trigger_test::kStateSlotNames) {
            const Values values = written(slot, state);
            EXPECT_EQ(values.size(), 1U) << slot << " of state " << state;
            list.push_back(values.empty() ? 99 : values.front());
        }
        return list;
    }
};

TEST_F(StateSlots, UnusedSecondPhraseLeavesTheStateWatchingItsFirstAlone) {
    can.conditionType = {3, 18, 1, 2, 18, 18};
    openLink();
    EXPECT_EQ(controller.setUpAdvancedStates(), 1);
    EXPECT_EQ(slotList(0), (Values{0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(slotList(1), (Values{2, 3, 3, 3, 3, 3, 3, 3}));
    EXPECT_EQ(slotList(2), (Values{4, 4, 4, 4, 4, 4, 4, 4}));
}

TEST_F(StateSlots, UnusedFirstPhraseStillHoldsSlotZero) {
    can.conditionType = {18, 3, 18, 18, 18, 1};
    openLink();
    controller.setUpAdvancedStates();
    EXPECT_EQ(slotList(0), (Values{0, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(slotList(1), (Values{2, 2, 2, 2, 2, 2, 2, 2}));
    EXPECT_EQ(slotList(2), (Values{4, 5, 5, 5, 5, 5, 5, 5}));
}

TEST_F(StateSlots, PhraseCountOtherThanOneOrTwoWritesOnlyTheFirstSlot) {
    openLink();
    EXPECT_EQ(controller.setUpStatePhrases(3, 1), 0);
    EXPECT_EQ(writtenNames(), std::vector<std::string>{std::string(reg::TSPhrase0)});
    EXPECT_EQ(written(reg::TSPhrase0, 1), Values{2});
}

TEST_F(StateSlots, EveryPhraseGetsOperatorTwoAndTheTriggerOutputIsSetUp) {
    can.conditionType = {18, 18, 18, 18, 18, 18};
    openLink();
    controller.setUpAdvancedStates();
    for (std::int32_t phrase = 0; phrase < 6; ++phrase) {
        EXPECT_EQ(written(reg::TPCanOperator, phrase), Values{2}) << "phrase " << phrase;
    }
    EXPECT_EQ(written(reg::TriggerOutInitialValue, 0), Values{1});
    EXPECT_EQ(written(reg::TriggerOutPulseBehavior, 0), Values{0});
    EXPECT_EQ(written(reg::TriggerOutDuration, 0), Values{10});
    EXPECT_EQ(written(reg::TriggerOutSynchronization, 0), Values{0});
}

// What the three action codes of one phrase make of its action registers.
struct ActionCase {
    std::array<std::int16_t, 3> codes;
    std::int32_t phrase;
    std::uint64_t state;
    bool fireAndStop;
    std::uint64_t timer0;
    std::uint64_t timer1;
    std::uint64_t counter0;
    std::uint64_t counter1;
    friend void PrintTo(const ActionCase& c, std::ostream* out) {
        *out << "codes " << c.codes[0] << "," << c.codes[1] << "," << c.codes[2] << " phrase " << c.phrase;
    }
};

class PhraseActions : public AdvancedFixture, public testing::WithParamInterface<ActionCase> {};

TEST_P(PhraseActions, SmallerCodeWinsAndRegistersComeInOrder) {
    const ActionCase& c = GetParam();
    const auto first = static_cast<std::size_t>(c.phrase) * 3;
    for (std::size_t k = 0; k < 3; ++k) {
        advanced.phraseActions[first + k] = c.codes[k];
    }
    openLink();
    EXPECT_EQ(controller.setUpPhraseActions(), 1);

    EXPECT_EQ(written(reg::TPCanActionState, c.phrase), Values{c.state});
    EXPECT_EQ(written(reg::TPCanActionTriggerOut, c.phrase), Values{c.fireAndStop ? 3U : 0U});
    EXPECT_EQ(written(reg::TPCanActionStopFsm, c.phrase), c.fireAndStop ? Values{1} : Values{});
    EXPECT_EQ(written(reg::TPCanActionTimer0, c.phrase), Values{c.timer0});
    EXPECT_EQ(written(reg::TPCanActionTimer1, c.phrase), Values{c.timer1});
    EXPECT_EQ(written(reg::TPCanActionCounter0, c.phrase), Values{c.counter0});
    EXPECT_EQ(written(reg::TPCanActionCounter1, c.phrase), Values{c.counter1});

    std::vector<std::string> order;
    for (std::string_view name :
         {reg::TPCanActionState, reg::TPCanActionStopFsm, reg::TPCanActionTriggerOut, reg::TPCanActionTimer0,
          reg::TPCanActionTimer1, reg::TPCanActionCounter0, reg::TPCanActionCounter1}) {
        if (name != reg::TPCanActionStopFsm || c.fireAndStop) {
            order.emplace_back(name);
        }
    }
    std::vector<std::string> ofPhrase;
    for (const zynsim::Request& request : module().requests()) {
        if (module_map::instanceOf(request.address) == static_cast<std::uint32_t>(c.phrase)) {
            ofPhrase.push_back(nameAt(request.address));
        }
    }
    EXPECT_EQ(ofPhrase, order);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, PhraseActions,
    testing::Values(
        // Fire and stop; the phrase stays in its own state.
        ActionCase{{0, 14, 14}, 3, 1, true, 0, 0, 0, 0}, ActionCase{{12, 1, 5}, 0, 1, false, 2, 0, 1, 0},
        ActionCase{{13, 11, 12}, 4, 0, false, 0, 0, 0, 0}, ActionCase{{13, 12, -1}, 1, 1, false, 0, 0, 0, 0},
        ActionCase{{3, 1, 14}, 2, 1, false, 2, 0, 0, 0}, ActionCase{{4, 2, 3}, 5, 2, false, 4, 2, 0, 0},
        ActionCase{{4, 99, -3}, 5, 2, false, 0, 4, 0, 0}, ActionCase{{9, 7, 5}, 2, 1, false, 0, 0, 1, 0},
        ActionCase{{9, 7, 6}, 2, 1, false, 0, 0, 2, 1}, ActionCase{{10, 8, 9}, 4, 2, false, 0, 0, 3, 2},
        ActionCase{{10, 13, 0}, 1, 2, true, 0, 0, 0, 3}));

}  // namespace
}  // namespace advanced_test
