package orvex.apps.dso.dravik.hwcontrol;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.util.stream.IntStream;
import java.util.stream.Stream;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.junit.jupiter.params.provider.ValueSource;

/** The Normal and Logical CAN triggers programmed from a JVM into the simulated module. */
class CanTriggerTest extends SimulatedModuleFixture {
    // Registers as the module's register map places them.
    private static final int ID_LOWER = ModuleMap.TRGEValueCanFrameIdMR.address();
    private static final int ID_UPPER = ModuleMap.TRLEValueCanFrameIdMR.address();
    private static final int ID_EVALUATOR = ModuleMap.TPEvalCanFrameIdMR.address();
    private static final int FRAME_TYPE_MASK = ModuleMap.TRMaskCanFrameTypeMR.address();
    private static final int FRAME_TYPE_EVALUATOR = ModuleMap.TPEvalCanFrameTypeMR.address();
    private static final int EVENT_EVALUATOR = ModuleMap.TPEvalCanEventTypeMR.address();
    private static final int DATA_MASK = ModuleMap.TRMaskCanFrameDataMR.address();
    private static final int DATA_UPPER = ModuleMap.TRLEValueCanFrameDataMR.address();
    private static final int DATA_EVALUATOR = ModuleMap.TPEvalCanFrameDataMR.address();
    private static final int SYNC_JUMP_WIDTH = ModuleMap.CanProtocolTimingSJW.address();
    private static final int ACK_ENABLE = ModuleMap.CanAckEnable.address();

    @Test
    void normalIdentifierConditionArmsTheModule() throws IOException {
        module.write(TRIGGER_FSM_CONTROL, 4, 0);
        short[] none = new short[8];
        assertTrue(HWAccess.nNormalTriggerCondition((short) 2, (short) 1, true, 0x123, 0, (short) 1,
                none, none, none, (short) 1, (short) 0, (short) 1, 70, (short) -2, true));

        assertEquals(0x48C0000, module.read(ID_LOWER, 29));
        assertEquals(0x48C0000, module.read(ID_UPPER, 29));
        assertEquals(32, module.read(ID_EVALUATOR, 7));
        assertEquals(4, module.read(FRAME_TYPE_MASK, 6));
        assertEquals(32, module.read(FRAME_TYPE_EVALUATOR, 6));
        assertEquals(1, module.read(ACK_ENABLE, 1));
        assertEquals(1, module.read(TRIGGER_FSM_CONTROL, 4));

        String log = VantrelLog.text();
        assertTrue(log.startsWith(VantrelLog.ENTERING + VantrelLog.CONNECTED), log);
        assertTrue(log.endsWith(VantrelLog.write(TRIGGER_FSM_CONTROL, 4, 1) + VantrelLog.DISCONNECTED), log);
        // A negative short arrives sign-extended.
        assertTrue(log.contains(VantrelLog.write(SYNC_JUMP_WIDTH, 8, 4294967294L)), log);
        assertEquals(0xFE, module.read(SYNC_JUMP_WIDTH, 8));
    }

    @Test
    void normalDataConditionTakesTheFirstEightElements() throws IOException {
        short[] value = bytes(1, 2, 3, 4, 5, 6, 7, 8, 99, 99);
        short[] mask = bytes(0xFF, 0, 0, 0, 0, 0, 0, 0x80, 99);
        assertTrue(HWAccess.nNormalTriggerCondition((short) 3, (short) 2, false, 0, 0, (short) 1,
                value, value, mask, (short) 1, (short) 8, (short) 3, 70, (short) 1, false));
        assertEquals(0x80000000000000FFL, wide(DATA_MASK));
        assertEquals(0x0807060504030201L, wide(DATA_UPPER));
        assertEquals(8, module.read(DATA_EVALUATOR, 5));
        assertEquals(0, module.read(ACK_ENABLE, 1));
        assertEquals(1, module.read(TRIGGER_FSM_CONTROL, 4));
    }

    private static boolean logical(short[] kinds, short[] dataValue) {
        short[] three = new short[3];
        return HWAccess.nLogicalTriggerCondition(kinds, bytes(2, 2, 2), new boolean[3], new int[3],
                new int[3], bytes(1, 1, 1), dataValue, dataValue, new short[24], bytes(1, 1, 1), three,
                (short) 1, 70, (short) 1, true);
    }

    private static short[] dataOfCondition(int condition) {
        short[] data = new short[24];
        for (int i = 0; i < 8; i++) {
            data[8 * condition + i] = (short) (0x11 * (i + 1));
        }
        return data;
    }

    @Test
    void logicalConditionsFillConsecutivePhrases() throws IOException {
        assertTrue(logical(bytes(18, 3, 1), dataOfCondition(1)));
        assertEquals("[0, 1, 1, 1, 1, 1, 1, 1]", phraseSlotsOfState0());
        // The data of condition 1 in phrase 0, the event of condition 2 in phrase 1.
        assertEquals(0x8877665544332211L, wide(DATA_UPPER));
        assertEquals(8, module.read(DATA_EVALUATOR, 5));
        assertEquals(8, module.read(EVENT_EVALUATOR + INSTANCE_STEP, 4));
        assertEquals(1, module.read(TRIGGER_FSM_CONTROL, 4));
        assertTrue(VantrelLog.text().startsWith(VantrelLog.ENTERING + VantrelLog.CONNECTED));
    }

    @Test
    void thirdConditionTakesElementsSixteenToTwentyThree() throws IOException {
        assertTrue(logical(bytes(1, 1, 3), dataOfCondition(2)));
        assertEquals(0x8877665544332211L, wide(DATA_UPPER + 2 * INSTANCE_STEP));
        assertEquals(8 | 2, module.read(DATA_EVALUATOR + 2 * INSTANCE_STEP, 5));
    }

    @ParameterizedTest
    @ValueSource(ints = {0, 1, 2})
    void normalRefusesANullOrShortDataArray(int bad) throws IOException {
        short[][] arrays = {new short[8], new short[8], new short[8]};
        for (short[] badArray : new short[][] {null, new short[7]}) {
            arrays[bad] = badArray;
            assertRefused("nNormalTriggerCondition", () -> HWAccess.nNormalTriggerCondition((short) 1,
                    (short) 1, false, 0, 0, (short) 1, arrays[0], arrays[1], arrays[2], (short) 1, (short) 8,
                    (short) 1, 70, (short) 1, true));
        }
    }

    static Stream<Arguments> logicalArrays() {
        return IntStream.range(0, 11).mapToObj(Arguments::of);
    }

    @ParameterizedTest
    @MethodSource("logicalArrays")
    void logicalRefusesANullOrShortArray(int bad) throws IOException {
        for (boolean makeNull : new boolean[] {true, false}) {
            Object[] args = {bytes(1, 1, 1), bytes(2, 2, 2), new boolean[3], new int[3], new int[3],
                    bytes(1, 1, 1), new short[24], new short[24], new short[24], bytes(1, 1, 1), bytes(8, 8, 8)};
            args[bad] = makeNull ? null : shortened(args[bad]);
            assertRefused("nLogicalTriggerCondition", () -> HWAccess.nLogicalTriggerCondition((short[]) args[0],
                    (short[]) args[1], (boolean[]) args[2], (int[]) args[3], (int[]) args[4], (short[]) args[5],
                    (short[]) args[6], (short[]) args[7], (short[]) args[8], (short[]) args[9],
                    (short[]) args[10], (short) 1, 70, (short) 1, true));
        }
    }

    @Test
    void aRefusedCallDoesNotStopTheNextOne() throws IOException {
        assertFalse(logical(bytes(1, 1, 1), new short[23]));
        VantrelLog.clear();
        assertTrue(logical(bytes(1, 1, 1), new short[24]));
        assertEquals(1, module.read(TRIGGER_FSM_CONTROL, 4));
    }
}
