#include "vantrel/registers/field_write.h"

#include "vantrel/native/module_controller.h"

namespace vantrel {

void writeField(ModuleController& controller, const module_map::Field& field, std::int32_t value,
                std::uint32_t& detail) {
    // Every field lies below 2^24 and is at most 64 bits wide.
    controller.writeBits(static_cast<std::int32_t>(field.address), static_cast<std::int32_t>(field.width), value,
                         detail);
}

}  // namespace vantrel
