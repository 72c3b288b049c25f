package com.example.trigger;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;

import orvex.apps.dso.dravik.testkit.SimulatedModule;
import orvex.apps.dso.dravik.testkit.SimulatedModuleExtension;

@ExtendWith(SimulatedModuleExtension.class)
class IdentifierTriggerTest {
    @Test
    void armsTheIdentifierAtTheBitRate(SimulatedModule module) {
        assertEquals(500000, new IdentifierTrigger(500000).arm(0x123));
        // A standard identifier lies in the top 11 bits of the 29-bit comparator.
        assertEquals(0x123L << 18, module.register("TRGEValueCanFrameIdMR", 0));
        assertTrue(module.requests().stream().anyMatch(request -> request.isWrite()
                && request.register().orElse("").equals("TriggerFsmControl") && request.value() == 1));
    }

    @Test
    void aModuleThatDropsTheLinkIsSaidToTheUser(SimulatedModule module) {
        module.dropAfter(1);
        TriggerException failed = assertThrows(TriggerException.class, () -> new IdentifierTrigger(250000).arm(0x7FF));
        assertEquals("the module did not set up the bus clocking for 250000 bit/s", failed.getMessage());
    }

    @Test
    void anIdentifierOfAnExtendedFrameIsRefusedBeforeTheModuleHearsOfIt(SimulatedModule module) {
        assertThrows(IllegalArgumentException.class, () -> new IdentifierTrigger(500000).arm(0x800));
        assertTrue(module.requests().isEmpty());
    }
}
