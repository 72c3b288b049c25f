// A controller talking to the simulated module through the recording D2XX
// double, with the module's view of what was written: the write requests in
// order and the fields as the module holds them. Shared by the Advanced and
// the LIN trigger tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "module_map/registers.h"
#include "tests/support/d2xx/d2xx_double.h"
#include "tests/support/module/module_peer.h"
#include "tests/vantrel/native/log_capture.h"
#include "vantrel/log/log_writer.h"
#include "vantrel/native/error_code.h"
#include "vantrel/native/module_controller.h"
#include "zynlink/zynlink.h"
#include "zynsim/model/module_model.h"

namespace trigger_module_test {

class SimulatedModuleFixture : public testing::Test {
protected:
    SimulatedModuleFixture() {
        d2xx_double::reset();
        d2xx_double::attachPeer(&peer);
        vantrel::errorCode = vantrel::kNoError;
    }
    ~SimulatedModuleFixture() override {
        zynDisconnect();
        d2xx_double::reset();
    }

    zynsim::ModuleModel& module() { return peer.model(); }

    std::uint32_t addressOf(std::string_view name, std::int32_t instance) const {
        std::int32_t width = 0;
        return static_cast<std::uint32_t>(controller.registerMap.lookup(name, instance, width));
    }

    // Every value the module received for the register, in order (for a
    // two-part register: the writes at its base address).
    std::vector<std::uint64_t> written(std::string_view name, std::int32_t instance) {
        return writtenAt(addressOf(name, instance));
    }

    std::vector<std::uint64_t> writtenAt(std::uint32_t address) {
        std::vector<std::uint64_t> values;
        for (const zynsim::Request& request : module().requests()) {
            if (request.command == zynsim::wire::Command::write && request.address == address) {
                values.push_back(request.value);
            }
        }
        return values;
    }

    // The register as the module holds it now.
    std::uint64_t held(std::string_view name, std::int32_t instance) {
        std::int32_t width = 0;
        const auto address = static_cast<std::uint32_t>(controller.registerMap.lookup(name, instance, width));
        return module().peek(address, static_cast<std::uint32_t>(width));
    }

    // The names of the registers written since the module's history was
    // cleared, in order; the upper half of a two-part write shows as "name+32".
    std::vector<std::string> writtenNames() {
        std::vector<std::string> names;
        for (const zynsim::Request& request : module().requests()) {
            if (request.command == zynsim::wire::Command::write) {
                names.push_back(nameAt(request.address));
            }
        }
        return names;
    }

    static std::string nameAt(std::uint32_t address) {
        constexpr std::uint32_t kUpperHalf = 32;
        const std::uint32_t base = module_map::baseOf(address);
        for (const module_map::Field& row : module_map::kRegisters) {
            if (row.address == base) {
                return std::string(row.name);
            }
            if (row.width > 32 && row.address + kUpperHalf == base) {
                return std::string(row.name) + "+32";
            }
        }
        return std::to_string(address);
    }

    // Opens the link as a trigger program does and forgets what went before.
    void openLink() {
        controller.initializeInterface();
        ASSERT_EQ(controller.openLink(), ZYN_OK);
        module().clearRequests();
        d2xx_double::clearCalls();
    }

    native_test::LogCapture log;  // a log of this test process's own
    ModulePeer peer;
    vantrel::ModuleController controller;
    vantrel::CanTriggerSettings& can = controller.canTriggerSettings;
};

}  // namespace trigger_module_test
