#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "tests/zynsim/model/wire_messages.h"
#include "zynsim/model/module_model.h"

namespace {

using zynsim::EchoField;
using zynsim::Faults;
using zynsim::ModuleModel;
using zynsim_test::decodeReply;
using zynsim_test::readRequest;

constexpr std::uint32_t kAddress = 0x800400;

class ReplyFaultsTest : public ::testing::Test {
protected:
    ModuleModel model{[] { return std::uint64_t{0}; }};

    std::vector<std::uint8_t> readTwoWords() {
        std::vector<std::uint8_t> reply;
        model.receive(readRequest(kAddress, 32), reply);
        return reply;
    }
};

TEST_F(ReplyFaultsTest, EachFaultSpoilsExactlyTheNextReply) {
    const std::vector<std::uint8_t> sound = readTwoWords();
    ASSERT_EQ(sound.size(), 40U);

    model.faults().withholdNextReply();
    EXPECT_TRUE(readTwoWords().empty());
    EXPECT_EQ(readTwoWords(), sound);

    model.faults().shortenNextReply(1);
    EXPECT_EQ(readTwoWords(), std::vector<std::uint8_t>(sound.begin(), sound.end() - 1));
    model.faults().shortenNextReply(1000);
    EXPECT_TRUE(readTwoWords().empty());
    EXPECT_EQ(readTwoWords(), sound);

    for (std::uint32_t at : {0U, 15U, 16U, 39U}) {
        model.faults().corruptTagOfNextReply(at);
        const auto spoiled = readTwoWords();
        ASSERT_EQ(spoiled.size(), sound.size());
        for (std::size_t k = 0; k < sound.size(); ++k) {
            EXPECT_EQ(spoiled[k] & 0x0F, sound[k] & 0x0F);
            EXPECT_EQ((spoiled[k] & 0xF0) != (sound[k] & 0xF0), k == at) << "byte " << k;
        }
    }
    EXPECT_EQ(readTwoWords(), sound);
}

TEST_F(ReplyFaultsTest, WrongEchoChangesOnlyThatFieldAndKeepsTheTags) {
    const auto sound = decodeReply(readTwoWords());
    ASSERT_TRUE(sound);
    for (int field = 1; field <= 4; ++field) {
        model.faults().corruptEchoOfNextReply(Faults::echoFieldFromNumber(field));
        const auto spoiled = decodeReply(readTwoWords());
        ASSERT_TRUE(spoiled);
        EXPECT_TRUE(spoiled->tagsRight);
        EXPECT_EQ(spoiled->command != sound->command, field == 1);
        EXPECT_EQ(spoiled->address != sound->address, field == 2);
        EXPECT_EQ(spoiled->countField != sound->countField, field == 3);
        EXPECT_EQ(spoiled->snapshot != sound->snapshot, field == 4);
        EXPECT_EQ(spoiled->words, sound->words);
    }
}

TEST_F(ReplyFaultsTest, WritesDoNotUseUpAFault) {
    model.faults().withholdNextReply();
    std::vector<std::uint8_t> reply;
    model.receive(zynsim_test::writeRequest(kAddress, 4, 1U), reply);
    EXPECT_TRUE(model.faults().armed());
    EXPECT_TRUE(readTwoWords().empty());
    EXPECT_FALSE(model.faults().armed());
}

TEST_F(ReplyFaultsTest, RefusesMeaninglessFaults) {
    EXPECT_THROW(Faults::echoFieldFromNumber(0), std::invalid_argument);
    EXPECT_THROW(Faults::echoFieldFromNumber(5), std::invalid_argument);
    EXPECT_THROW(model.faults().shortenNextReply(0), std::invalid_argument);
    EXPECT_EQ(Faults::echoFieldFromNumber(3), EchoField::countField);
}

}  // namespace
