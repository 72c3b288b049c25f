package orvex.apps.dso.dravik.hwcontrol;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.util.Arrays;
import java.util.function.BooleanSupplier;

import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;

import orvex.apps.dso.dravik.zynsim.ZynsimControl;

/**
 * The simulated module that the test run started, reached through its control
 * socket, and an empty library log before each test.
 */
abstract class SimulatedModuleFixture {
    static final int INSTANCE_STEP = 1 << ModuleMap.INSTANCE_SHIFT;

    // Registers as the module's register map places them.
    static final int TRIGGER_FSM_CONTROL = ModuleMap.TriggerFsmControl.address();
    static final int PHRASE_SLOT_0 = ModuleMap.TSPhrase0.address();
    static final int PHRASE_SLOT_WIDTH = 5;
    static final int PHRASE_SLOTS = 8;
    // The module counts every request it takes off the link here.
    static final int REQUESTS_DECODED = ModuleMap.TInfoCounter0.address();

    ZynsimControl module;

    @BeforeEach
    void connectToTheModule() throws IOException {
        module = ZynsimControl.connect();
        VantrelLog.clear();
    }

    @AfterEach
    void closeControl() throws IOException {
        module.close();
    }

    /** Java shorts holding the given byte values. */
    static short[] bytes(int... values) {
        short[] result = new short[values.length];
        for (int i = 0; i < values.length; i++) {
            result[i] = (short) values[i];
        }
        return result;
    }

    /** The array one element shorter than the one given. */
    static Object shortened(Object array) {
        if (array instanceof short[] s) {
            return Arrays.copyOf(s, s.length - 1);
        }
        if (array instanceof boolean[] b) {
            return Arrays.copyOf(b, b.length - 1);
        }
        if (array instanceof long[] l) {
            return Arrays.copyOf(l, l.length - 1);
        }
        return Arrays.copyOf((int[]) array, ((int[]) array).length - 1);
    }

    /** A 64-bit register: the low word at its address, the high word 32 bits above. */
    long wide(int address) throws IOException {
        return (module.read(address + 32, 32) << 32) | module.read(address, 32);
    }

    /** The phrases in the eight slots of state 0. */
    String phraseSlotsOfState0() throws IOException {
        long[] slots = new long[PHRASE_SLOTS];
        for (int slot = 0; slot < PHRASE_SLOTS; slot++) {
            slots[slot] = module.read(PHRASE_SLOT_0 + PHRASE_SLOT_WIDTH * slot, PHRASE_SLOT_WIDTH);
        }
        return Arrays.toString(slots);
    }

    /**
     * A call refused for a bad array: false, the entry line and the error
     * line, and no module access; -Xcheck:jni reports any array left
     * unreleased. Clears the log for the next call.
     */
    void assertRefused(String origin, BooleanSupplier call) throws IOException {
        long requestsBefore = module.read(REQUESTS_DECODED, 32);
        assertFalse(call.getAsBoolean());
        String log = VantrelLog.text();
        assertTrue(log.startsWith(VantrelLog.ENTERING), log);
        assertTrue(VantrelLog.unknownError(origin).matcher(log.substring(VantrelLog.ENTERING.length())).matches(),
                log);
        assertEquals(requestsBefore, module.read(REQUESTS_DECODED, 32), "the module was not reached");
        VantrelLog.clear();
    }
}
