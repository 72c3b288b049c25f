#include "vantrel/trigger/register_write.h"

#include "vantrel/native/module_controller.h"

namespace vantrel {

void writeAll(ModuleController& controller, std::span<const RegisterWrite> steps, std::int32_t instance) {
    std::uint32_t detail = 0;
    for (const RegisterWrite& step : steps) {
        // Register values fit the 31 bits of the write's value.
        controller.writeRegister(step.field, instance, static_cast<std::int32_t>(step.value), detail);
    }
}

}  // namespace vantrel
