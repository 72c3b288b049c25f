// The frame every CAN trigger program runs in: the session, the CAN bus
// setup, the program's own writes and, when none of them failed, the end of
// the session. A failed write leaves the link open.
#pragma once

#include "vantrel/native/error_code.h"
#include "vantrel/native/module_controller.h"
#include "vantrel/native/module_session.h"

namespace vantrel {

enum class MachineAfterProgram {
    started,  // the Normal and Logical programs arm the CAN machine themselves
    stopped,  // the Advanced program leaves it to the Java side
};

template <typename WriteProgram>
bool runCanProgram(ModuleController& controller, MachineAfterProgram machine, WriteProgram writeProgram) {
    ModuleSession session(controller);
    if (!session.linkOpen()) {
        return false;
    }
    if (!controller.setUpCanBus()) {
        session.leaveLinkOpen();
        return false;
    }
    writeProgram();
    if (errorCode != kNoError) {
        session.leaveLinkOpen();
        return false;
    }
    if (machine == MachineAfterProgram::started) {
        controller.startTriggerFsm();
    }
    return true;
}

}  // namespace vantrel
