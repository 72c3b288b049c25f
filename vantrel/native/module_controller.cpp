#include "vantrel/native/module_controller.h"

namespace vantrel {

// The register map builds itself as a member. The clocking results start at 0
// so that a query that never reached the module hands zeros to the Java side.
ModuleController::ModuleController() {
    pinnedArrays.fill(nullptr);
    linTiming.fill(0);
    requestedBitRate = 0;
    actualBitRate = 0;
    quantaPerBit = 0;
}

ModuleController::~ModuleController() = default;

}  // namespace vantrel
