// Fields of the module's LIN side that the LIN bus setup and the LIN trigger
// program write by module bit address. Three of them lie at the address of a
// named register and are written by address all the same.
#pragma once

#include <cstdint>

#include "module_map/fields.h"
#include "module_map/registers.h"

namespace vantrel::lin {

inline constexpr module_map::Field kBusProtocolControlMore = module_map::reg::BusProtocolControlMore;
inline constexpr module_map::Field kChecksumControl = module_map::reg::LinProtocolChecksumCtrl;
inline constexpr module_map::Field kTransceiverControl = module_map::reg::XcvrControl;

inline constexpr std::int32_t kLinBusProtocol = 1;  // value of BusProtocolControlMore

}  // namespace vantrel::lin
