// The driver's USB link, open for the lifetime of the object.
#pragma once

#include <array>
#include <cstdint>

#include "zynlink/zynlink.h"

namespace zynctl {

class ModuleLink {
public:
    ModuleLink() = default;
    ModuleLink(const ModuleLink&) = delete;
    ModuleLink& operator=(const ModuleLink&) = delete;
    ~ModuleLink() {
        // A connect that failed half-way may leave the device open.
        if (attempted_) {
            zynDisconnect();
        }
    }

    bool open() {
        zynInitializeInterface(interfaceWords_.data());
        attempted_ = true;
        return zynConnect() == ZYN_OK;
    }

private:
    std::array<std::uint16_t, 8> interfaceWords_{};
    bool attempted_ = false;
};

}  // namespace zynctl
