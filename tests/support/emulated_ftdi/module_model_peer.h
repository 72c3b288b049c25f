// The simulated ZYN module wired to an emulated FTDI chip.
#pragma once

#include <mutex>

#include "tests/support/emulated_ftdi/chip_peer.h"
#include "zynsim/model/module_model.h"

namespace emulated_ftdi {

class ModuleModelPeer final : public ChipPeer {
public:
    void receive(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& answer) override {
        const std::lock_guard guard{lock_};
        model_.receive(bytes, answer);
    }

    // The chip calls receive from its own thread: hold the lock while looking.
    template <typename Inspect>
    auto inspect(Inspect&& look) {
        const std::lock_guard guard{lock_};
        return look(model_);
    }

private:
    std::mutex lock_;
    zynsim::ModuleModel model_;
};

}  // namespace emulated_ftdi
