// One request as the module decoded it from the wire.
#pragma once

#include <cstdint>

#include "zynsim/model/wire_format.h"

namespace zynsim {

struct Request {
    wire::Command command;
    std::uint32_t address;
    // Write: the bit count. Read: the count field (span × 16).
    std::uint32_t bitCount;
    // Write: the written field, its first 64 bits. Read: the snapshot flag.
    std::uint64_t value;

    friend bool operator==(const Request&, const Request&) = default;
};

}  // namespace zynsim
