// The simulated module at the far end of the recording D2XX double, so that
// tests run the real driver against the module model in process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>

#include "tests/support/d2xx/d2xx_double.h"
#include "zynsim/model/module_model.h"

class ModulePeer : public d2xx_double::Peer {
public:
    ModulePeer() = default;
    explicit ModulePeer(zynsim::ModuleModel::MicrosecondClock clock) : model_(std::move(clock)) {}

    void receive(std::span<const std::uint8_t> bytes) override;
    std::size_t deliver(std::span<std::uint8_t> out) override;
    // The driver's receive purge: replies not yet read are lost.
    void discardPending() override { pending_.clear(); }

    zynsim::ModuleModel& model() { return model_; }
    std::size_t pendingBytes() const { return pending_.size(); }

private:
    zynsim::ModuleModel model_;
    std::deque<std::uint8_t> pending_;
};
