#include "zynlink/link_state.h"

namespace zynlink {

constinit LinkState linkState{};

}  // namespace zynlink
