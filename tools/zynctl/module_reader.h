// Reads the registers an explanation needs from the module, through the
// driver, one transfer at a time. It only reads.
#pragma once

#include <string>

#include "tools/zynctl/register_image.h"

namespace zynctl {

struct ModuleReading {
    RegisterImage image;
    std::size_t failedReads = 0;
    std::string failure;  // empty when the link opened
};

ModuleReading readModule();

// Why the driver could not open the link, naming the transport it tried.
std::string noModuleMessage();

}  // namespace zynctl
