#include "vantrel/native/module_session.h"

#include "vantrel/native/module_controller.h"
#include "zynlink/zynlink.h"

namespace vantrel {

ModuleSession::ModuleSession(ModuleController& controller) : controller_(controller) {
    controller_.initializeInterface();  // examined only by connectToHardware
    linkOpen_ = controller_.openLink() == ZYN_OK;
}

ModuleSession::~ModuleSession() {
    if (ended_ || !linkOpen_) {
        return;
    }
    try {
        close();
    } catch (...) {
        // Only the disconnect line, which may need memory, can throw; the
        // link is closed by then, and a destructor must not throw on an
        // exception's way out.
    }
}

std::int32_t ModuleSession::close() {
    ended_ = true;  // before the close: one that throws is not tried again
    return controller_.closeLink();
}

}  // namespace vantrel
