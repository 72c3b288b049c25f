package orvex.apps.dso.dravik.testkit;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Path;
import java.util.List;
import java.util.Optional;
import java.util.function.Consumer;

import org.junit.jupiter.api.Nested;
import org.junit.jupiter.api.RepeatedTest;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;

import orvex.apps.dso.dravik.hwcontrol.HWAccess;

/**
 * The test kit as an application's tests use it: nothing but the two jars,
 * JUnit and HWAccess's native library; no zynsim of ours, no ZYN_SIMULATOR.
 */
@ExtendWith(SimulatedModuleExtension.class)
class SimulatedModuleExtensionTest {
    private static final short[] NONE = new short[8];
    private static final int SERIAL_NUMBER = 1;
    private static final String IDENTIFIER = "TRGEValueCanFrameIdMR";

    private static boolean armStandardIdentifier(int identifier) {
        return HWAccess.nNormalTriggerCondition((short) 2, (short) 1, true, identifier, 0, (short) 1, NONE, NONE, NONE,
                (short) 1, (short) 8, (short) 1, 70, (short) 1, true);
    }

    @Test
    void armsTheIdentifier(SimulatedModule module) {
        int[] clocking = {500000, 0, 0};
        assertTrue(HWAccess.nGetNumberOfQuanta(clocking));
        assertEquals(500000, clocking[1]);
        assertTrue(armStandardIdentifier(0x123));
        assertEquals(0x123L << 18, module.register(IDENTIFIER, 0));

        List<SimulatedModule.Request> requests = module.requests();
        SimulatedModule.Request identifier = requests.stream()
                .filter(request -> request.register().equals(Optional.of(IDENTIFIER)))
                .findFirst().orElseThrow();
        assertTrue(identifier.isWrite(), identifier.toString());
        assertEquals(0x123L << 18, identifier.value());
        assertEquals(29, identifier.bitCount());
        assertEquals(0, identifier.instance().getAsInt());
        module.clearRequests();
        assertTrue(module.requests().isEmpty());
    }

    // Each repetition finds the module as it was at power-on, with no fault,
    // whatever the one before left in it.
    @RepeatedTest(2)
    void everyTestFindsTheModuleAtPowerOn(SimulatedModule module) {
        assertTrue(module.requests().isEmpty());
        assertEquals(0, module.register(IDENTIFIER, 0));
        assertTrue(HWAccess.nReadHardwareInfo(SERIAL_NUMBER) >= 0);
        assertTrue(armStandardIdentifier(0x77));
        assertEquals(0x77L << 18, module.register(IDENTIFIER, 0));
        module.write(module.requests().get(0).address(), 4, 0xA);
        module.noAnswer();
        module.refuseConnections(true);
    }

    @Test
    void readsAreListedWithWhatTheyReturned(SimulatedModule module) {
        long serial = module.register("HardwareSerialNum", 0);
        assertEquals(serial, HWAccess.nReadHardwareInfo(SERIAL_NUMBER));
        SimulatedModule.Request read = module.requests().stream().filter(request -> !request.isWrite())
                .findFirst().orElseThrow();
        assertEquals(SimulatedModule.Request.Kind.READ, read.kind());
        assertEquals(Optional.of("HardwareSerialNum"), read.register());
        assertEquals(serial, read.value());
        assertEquals(16, read.bitCount());
    }

    // Every fault of a reply spoils the next read only: HWAccess reports it,
    // and the read after it works again.
    @Test
    void aSpoiledReplyFailsThatReadAlone(SimulatedModule module) {
        List<Consumer<SimulatedModule>> faults = List.of(SimulatedModule::noAnswer, m -> m.shortReply(1),
                m -> m.wrongTag(3), m -> m.wrongEcho(2));
        long serial = module.register("HardwareSerialNum", 0);
        for (Consumer<SimulatedModule> fault : faults) {
            fault.accept(module);
            assertEquals(-1, HWAccess.nReadHardwareInfo(SERIAL_NUMBER));
            assertEquals(serial, HWAccess.nReadHardwareInfo(SERIAL_NUMBER));
        }
    }

    @Test
    void theLinkCanBeRefusedAndDropped(SimulatedModule module) {
        module.refuseConnections(true);
        assertFalse(HWAccess.nConnectToHW());
        module.refuseConnections(false);
        assertTrue(HWAccess.nConnectToHW());
        assertTrue(module.dropConnection());
        assertFalse(module.dropConnection());
        // The module drops the link within the trigger program's writes.
        module.dropAfter(3);
        assertFalse(armStandardIdentifier(0x55));
        assertTrue(armStandardIdentifier(0x55));
    }

    @Test
    void mistakesAreSaidByName(SimulatedModule module) {
        SimulatedModuleException unknown =
                assertThrows(SimulatedModuleException.class, () -> module.register("TRGEValueCanFrameId", 0));
        assertEquals("the module has no register named \"TRGEValueCanFrameId\" (did you mean TRGEValueCanFrameIdMR?)",
                unknown.getMessage());
        assertTrue(assertThrows(SimulatedModuleException.class, () -> module.register(IDENTIFIER, 64)).getMessage()
                .contains("\"instance\" must be 0 to 63, not 64"));
        assertTrue(assertThrows(SimulatedModuleException.class, () -> module.read(0, 65)).getMessage()
                .startsWith("reading 65 bits at 0 failed: the simulated module said: \"width\" must be 1 to 64"));
        assertTrue(assertThrows(SimulatedModuleException.class, () -> module.wrongEcho(5)).getMessage()
                .contains("\"field\" must be 1 to 4"));
    }

    // A program that ends before it is ready is said with its exit status
    // and what it wrote.
    @Test
    void aSimulatorThatDoesNotStartIsSaidWithWhatItWrote() {
        SimulatedModuleException failed = assertThrows(SimulatedModuleException.class,
                () -> RunningSimulator.start(Path.of("/bin/sh"), List.of("-c", "echo out of ports >&2; exit 3")));
        assertEquals("zynsim ended before it was ready (exit status 3); zynsim said: out of ports",
                failed.getMessage());
    }

    /** The simulated module given to a constructor, too. */
    @Nested
    class GivenToTheConstructor {
        private final SimulatedModule module;

        GivenToTheConstructor(SimulatedModule module) {
            this.module = module;
        }

        @Test
        void isTheSameModule(SimulatedModule given) {
            assertTrue(module == given);
            assertTrue(module.requests().isEmpty());
        }
    }
}
