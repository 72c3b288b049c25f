package orvex.apps.dso.dravik.hwcontrol;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.util.Arrays;
import java.util.stream.IntStream;
import java.util.stream.Stream;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** The Advanced CAN trigger programmed from a JVM into the simulated module. */
class AdvancedTriggerTest extends SimulatedModuleFixture {
    private static final String ORIGIN = "nAdvancedTriggerCondition";

    // Registers as the module's register map places them.
    private static final int TIMER0_LOWER = ModuleMap.TRGEValueCanTimer0.address();
    private static final int TIMER0_UPPER = ModuleMap.TRLEValueCanTimer0.address();
    private static final int TIMER0_EVALUATOR = ModuleMap.TPEvalCanTimer0.address();
    private static final int COUNTER0_LOWER = ModuleMap.TRGEValueCanCounter0.address();
    private static final int COUNTER0_UPPER = ModuleMap.TRLEValueCanCounter0.address();
    private static final int COUNTER0_EVALUATOR = ModuleMap.TPEvalCanCounter0.address();
    private static final int ID_LOWER = ModuleMap.TRGEValueCanFrameIdMR.address();
    private static final int ACTION_STATE = ModuleMap.TPCanActionState.address();
    private static final int ACTION_TRIGGER_OUT = ModuleMap.TPCanActionTriggerOut.address();
    private static final int ACTION_STOP_FSM = ModuleMap.TPCanActionStopFsm.address();
    private static final int ACTION_TIMER0 = ModuleMap.TPCanActionTimer0.address();

    private static final short UNUSED = 18;
    private static final short NO_ACTION = 14;

    /** The seventeen arrays of one call, in parameter order, and the call itself. */
    private static final class Phrases {
        short[] conditionType = filled(UNUSED);
        short[] frameFormat = filled((short) 2);
        boolean[] idEnabled = new boolean[6];
        int[] idValue1 = new int[6];
        int[] idValue2 = new int[6];
        short[] idOperator = filled((short) 1);
        short[] dataValue1 = new short[48];
        short[] dataValue2 = new short[48];
        short[] dataMask = new short[48];
        short[] dataOperator = filled((short) 1);
        short[] dlc = new short[6];
        long[] timer0Value = new long[6];
        long[] timer1Value = new long[6];
        long[] counter0Value = new long[6];
        long[] counter1Value = new long[6];
        short[] timerCounterOperator = filled((short) 1);
        short[] phraseActions = new short[18];

        Phrases() {
            Arrays.fill(phraseActions, NO_ACTION);
        }

        private static short[] filled(short value) {
            short[] result = new short[6];
            Arrays.fill(result, value);
            return result;
        }

        Object[] arrays() {
            return new Object[] {conditionType, frameFormat, idEnabled, idValue1, idValue2, idOperator,
                    dataValue1, dataValue2, dataMask, dataOperator, dlc, timer0Value, timer1Value,
                    counter0Value, counter1Value, timerCounterOperator, phraseActions};
        }

        static boolean call(Object[] a) {
            return HWAccess.nAdvancedTriggerCondition((short[]) a[0], (short[]) a[1], (boolean[]) a[2],
                    (int[]) a[3], (int[]) a[4], (short[]) a[5], (short[]) a[6], (short[]) a[7],
                    (short[]) a[8], (short[]) a[9], (short[]) a[10], (long[]) a[11], (long[]) a[12],
                    (long[]) a[13], (long[]) a[14], (short[]) a[15], (short) 1, 70, (short) 1,
                    (short[]) a[16], true);
        }

        boolean program() {
            return call(arrays());
        }
    }

    private long timer(int address) throws IOException {
        return (module.read(address + 32, 16) << 32) | module.read(address, 32);
    }

    @Test
    void programReachesTheModuleAndLeavesTheMachineStopped() throws IOException {
        module.write(TRIGGER_FSM_CONTROL, 4, 1);
        Phrases p = new Phrases();
        // Phrase 0: a standard identifier, fires and stops; phrase 1 unused.
        p.conditionType[0] = 2;
        p.frameFormat[0] = 1;
        p.idEnabled[0] = true;
        p.idValue1[0] = 0x123;
        p.phraseActions[0] = 0;
        // Phrase 2: counter 0 given as 2^32 + 5; goes to state 1 and starts timer 0.
        p.conditionType[2] = 16;
        p.counter0Value[2] = (1L << 32) + 5;
        p.timerCounterOperator[2] = 6;
        p.phraseActions[6] = 12;
        p.phraseActions[7] = 1;
        // Phrase 3: timer 0 with bits above bit 47.
        p.conditionType[3] = 14;
        p.timer0Value[3] = 0x7FFF_ABCD_1234_5678L;
        p.timerCounterOperator[3] = 3;
        assertTrue(p.program());

        assertEquals(0, module.read(TRIGGER_FSM_CONTROL, 4), "left stopped until nStartFSM");
        assertEquals(0x123 << 18, module.read(ID_LOWER, 29));
        assertEquals(1, module.read(ACTION_STOP_FSM, 1));
        assertEquals(3, module.read(ACTION_TRIGGER_OUT, 2));
        assertEquals(5, module.read(COUNTER0_LOWER, 32));
        assertEquals(5, module.read(COUNTER0_UPPER, 32));
        assertEquals(16, module.read(COUNTER0_EVALUATOR + 2 * INSTANCE_STEP, 5));
        assertEquals(1, module.read(ACTION_STATE + 2 * INSTANCE_STEP, 4));
        assertEquals(2, module.read(ACTION_TIMER0 + 2 * INSTANCE_STEP, 3));
        assertEquals(0xABCD_1234_5678L, timer(TIMER0_LOWER + INSTANCE_STEP));
        assertEquals(0xABCD_1234_5678L, timer(TIMER0_UPPER + INSTANCE_STEP));
        assertEquals(21, module.read(TIMER0_EVALUATOR + 3 * INSTANCE_STEP, 5));
        assertEquals("[0, 0, 0, 0, 0, 0, 0, 0]", phraseSlotsOfState0());

        String log = VantrelLog.text();
        assertTrue(log.startsWith(VantrelLog.ENTERING + VantrelLog.CONNECTED), log);
        assertTrue(log.endsWith(VantrelLog.DISCONNECTED), log);
        assertFalse(log.contains("ERROR"), log);
    }

    // Refused before any session: only the entry line, and the module never reached.
    private void assertRefusedQuietly(Phrases p) throws IOException {
        long requestsBefore = module.read(REQUESTS_DECODED, 32);
        assertFalse(p.program());
        assertEquals(VantrelLog.ENTERING, VantrelLog.text());
        assertEquals(requestsBefore, module.read(REQUESTS_DECODED, 32), "the module was not reached");
        VantrelLog.clear();
    }

    @Test
    void programsBeyondTheComparatorsAreRefusedWhole() throws IOException {
        Phrases timerInPhrase0 = new Phrases();
        timerInPhrase0.conditionType[0] = 14;
        assertRefusedQuietly(timerInPhrase0);

        Phrases counterInPhrase1 = new Phrases();
        counterInPhrase1.conditionType[1] = 17;
        assertRefusedQuietly(counterInPhrase1);

        Phrases fiveDataConditions = new Phrases();
        fiveDataConditions.conditionType = new short[] {3, 4, 5, 3, 4, UNUSED};
        assertRefusedQuietly(fiveDataConditions);

        Phrases fourDataConditions = new Phrases();
        fourDataConditions.conditionType = new short[] {3, 4, 5, 3, UNUSED, 17};
        assertTrue(fourDataConditions.program());
    }

    static Stream<Arguments> arrayPositions() {
        return IntStream.range(0, 17).mapToObj(Arguments::of);
    }

    @ParameterizedTest
    @MethodSource("arrayPositions")
    void refusesANullOrShortArray(int bad) throws IOException {
        for (boolean makeNull : new boolean[] {true, false}) {
            Object[] arrays = new Phrases().arrays();
            arrays[bad] = makeNull ? null : shortened(arrays[bad]);
            assertRefused(ORIGIN, () -> Phrases.call(arrays));
        }
        // The next call is not held back by the refused one.
        assertTrue(new Phrases().program());
    }
}
