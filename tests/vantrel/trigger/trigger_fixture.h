// A controller on an open link to the recording D2XX double, with CAN bus
// settings that a test changes where it matters.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/d2xx/d2xx_double.h"
#include "tests/support/module/module_peer.h"
#include "tests/support/files/temp_directory.h"
#include "tests/vantrel/trigger/module_writes.h"
#include "tests/vantrel/trigger/program_registers.h"
#include "vantrel/log/log_writer.h"
#include "vantrel/native/error_code.h"
#include "vantrel/native/module_controller.h"
#include "vantrel/registers/register_names.h"
#include "zynlink/zynlink.h"

namespace trigger_test {

// The one-phrase program of the Normal trigger, all at instance 0.
inline std::vector<FieldWrite> singlePhraseWrites() {
    namespace reg = vantrel::reg;
    std::vector<FieldWrite> writes;
    for (std::string_view slot : kStateSlotNames) {
        writes.push_back(expectedWrite(slot, 0, 0));
    }
    writes.push_back(expectedWrite(reg::TPCanOperator, 0, 2));
    writes.push_back(expectedWrite(reg::TPCanActionState, 0, 0));
    for (const ExpectedSetting& setting : kTriggerOutputSettings) {
        writes.push_back(expectedWrite(setting.name, 0, setting.value));
    }
    writes.push_back(expectedWrite(reg::TPCanActionTriggerOut, 0, 3));
    return writes;
}

class TriggerFixture : public testing::Test {
private:
    // Declared first, so that the log has its directory before anything logs.
    test_support::TempDirectory logDirectory_{"trigger-test"};
    std::string previousLogPath_ = vantrel::logFilePath();

protected:
    TriggerFixture() {
        d2xx_double::reset();
        vantrel::errorCode = vantrel::kNoError;
        vantrel::setLogFilePath(logDirectory_.file("Vantrel.log"));
        vantrel::deleteLogFile();
        settings.busProtocol = 1;
        settings.samplePointLocation = 70;
        settings.syncJumpWidth = 1;
        settings.ackEnable = true;
        controller.actualBitRate = 500000;
    }
    ~TriggerFixture() override {
        zynDisconnect();
        d2xx_double::reset();  // detaches the module before it goes
        vantrel::setLogFilePath(previousLogPath_);
    }

    // Puts the simulated module at the end of the cable: reads are answered
    // and every write lands in its register space.
    void attachModule() { d2xx_double::attachPeer(&peer); }

    // The field of a recorded or expected write as the module now holds it.
    std::uint64_t moduleHolds(const FieldWrite& write) { return peer.model().peek(write.address, write.bitCount); }
    static std::uint64_t asHeld(const FieldWrite& write) {
        const std::uint64_t mask = write.bitCount >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << write.bitCount) - 1;
        return write.value & mask;
    }

    // Opens the link as a trigger program does and forgets the calls so far.
    void openLink() {
        controller.initializeInterface();
        ASSERT_EQ(controller.openLink(), ZYN_OK);
        d2xx_double::clearCalls();
    }

    ModulePeer peer;
    vantrel::ModuleController controller;
    vantrel::CanTriggerSettings& settings = controller.canTriggerSettings;
};

}  // namespace trigger_test
