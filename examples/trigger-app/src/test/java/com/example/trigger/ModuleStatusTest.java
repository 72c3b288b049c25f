package com.example.trigger;

import static org.junit.jupiter.api.Assertions.assertEquals;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;

import orvex.apps.dso.dravik.testkit.SimulatedModule;
import orvex.apps.dso.dravik.testkit.SimulatedModuleExtension;

@ExtendWith(SimulatedModuleExtension.class)
class ModuleStatusTest {
    private final SimulatedModule module;

    ModuleStatusTest(SimulatedModule module) {
        this.module = module;
    }

    @Test
    void showsTheSerialNumber() {
        assertEquals("module " + module.register("HardwareSerialNum", 0), ModuleStatus.line());
    }

    // A read that goes unanswered, or whose reply is spoiled, is asked again.
    @Test
    void aFailedReadIsAskedAgain() {
        long serial = module.register("HardwareSerialNum", 0);
        for (Runnable fault : new Runnable[] {module::noAnswer, () -> module.shortReply(2), () -> module.wrongTag(5)}) {
            module.clearRequests();
            fault.run();
            assertEquals(serial, ModuleStatus.serialNumber());
            assertEquals(2, module.requests().stream().filter(request -> !request.isWrite()).count());
        }
    }

    @Test
    void aModuleThatIsNotThereIsSaidSo() {
        module.refuseConnections(true);
        assertEquals("no module", ModuleStatus.line());
    }
}
