// Reads the registers an explanation needs from the module, through the
// driver, one transfer at a time. It only reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/zynctl/register_image.h"

namespace zynctl {

// The reads that failed for one reason of the driver: the first of them and
// how many there were.
struct FailedReads {
    std::uint32_t detail;
    std::uint32_t firstAddress;
    std::size_t count;
};

struct ModuleReading {
    RegisterImage image;
    std::size_t failedReads = 0;
    std::vector<FailedReads> failures;  // by reason, in the order the reasons came up
    std::string failure;                // empty when the link opened
};

ModuleReading readModule();

// One line for each reason reads failed (see readFailedText).
std::vector<std::string> failedReadTexts(const ModuleReading& reading);

// Why the driver could not open the link, naming the transport it tried.
std::string noModuleMessage();

}  // namespace zynctl
