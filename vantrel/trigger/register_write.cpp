#include "vantrel/trigger/register_write.h"

#include "vantrel/native/module_controller.h"

namespace vantrel {

void writeAll(ModuleController& controller, std::span<const RegisterWrite> steps,
              std::int32_t instance) {
    std::uint32_t detail = 0;
    for (const RegisterWrite& step : steps) {
        controller.writeRegister(step.target, instance, step.value, detail);
    }
}

}  // namespace vantrel
