package orvex.apps.dso.dravik.hwcontrol;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

/** The LIN trigger and the LIN timing values, from a JVM into the simulated module. */
class LinTriggerTest extends SimulatedModuleFixture {
    private static final String ORIGIN = "nLINTriggerCondition";

    // linTiming 1 to 6: module bit address and width.
    private static final ModuleMap.Field[] TIMING_FIELDS = {
        ModuleMap.LinTiming1, ModuleMap.LinTiming2, ModuleMap.LinTiming3,
        ModuleMap.LinTiming4, ModuleMap.LinTiming5, ModuleMap.LinTiming6};
    private static final int CHECKSUM_CONTROL = ModuleMap.LinProtocolChecksumCtrl.address();
    private static final int LIN_START = ModuleMap.LinFsmControl.address();
    private static final int ID_LOWER = ModuleMap.TRGEValueLinFrameIdMR.address();
    private static final int ID_UPPER = ModuleMap.TRLEValueLinFrameIdMR.address();
    private static final int ID_EVALUATOR = ModuleMap.TPEvalLinFrameIdMR.address();
    private static final int DATA_MASK = ModuleMap.TRMaskLinFrameDataMR.address();
    private static final int DATA_LOWER = ModuleMap.TRGEValueLinFrameDataMR.address();
    private static final int DATA_UPPER = ModuleMap.TRLEValueLinFrameDataMR.address();
    private static final int DATA_EVALUATOR = ModuleMap.TPEvalLinFrameDataMR.address();

    private static boolean identifierAndData(short[] value1, short[] value2, short[] mask) {
        return HWAccess.nLINTriggerCondition((short) 3, (short) 1, 20, 10, (short) 7, value1, value2, mask,
                (short) 8, 0);
    }

    private void pokeTimingFields() throws IOException {
        for (ModuleMap.Field field : TIMING_FIELDS) {
            module.write(field.address(), field.width(), 0x5A5A);
        }
    }

    @Test
    void timingValuesReachTheModuleOnlyWithTheNextTrigger() throws IOException {
        short[] none = new short[8];
        // Before any timing was set every LIN trigger writes zeros.
        pokeTimingFields();
        assertTrue(identifierAndData(none, none, none));
        for (ModuleMap.Field field : TIMING_FIELDS) {
            assertEquals(0, module.read(field.address(), field.width()), field.name());
        }

        pokeTimingFields();
        VantrelLog.clear();
        long requestsBefore = module.read(REQUESTS_DECODED, 32);
        assertTrue(HWAccess.nSetLINTimingInformation(1001, 0xABCDEF, 3003, 4004, 5005, 6006));
        assertEquals("", VantrelLog.text(), "no log line");
        assertEquals(requestsBefore, module.read(REQUESTS_DECODED, 32), "no module access");
        for (ModuleMap.Field field : TIMING_FIELDS) {
            assertEquals(0x5A5A, module.read(field.address(), field.width()));
        }

        assertTrue(identifierAndData(none, none, none));
        long[] expected = {1001, 0xABCDEF, 3003, 4004, 5005, 6006};
        for (int n = 0; n < 6; n++) {
            assertEquals(expected[n], module.read(TIMING_FIELDS[n].address(), TIMING_FIELDS[n].width()), "timing " + (n + 1));
        }
    }

    @Test
    void identifierAndDataConditionArmsTheLinMachine() throws IOException {
        module.write(LIN_START, 2, 0);
        // Value 1 is the larger: its high word is greater.
        short[] value1 = bytes(0, 0, 0, 0, 1, 0, 0, 0, 99);
        short[] value2 = bytes(255, 0, 0, 0, 0, 0, 0, 0);
        short[] mask = bytes(0xFF, 0, 0, 0, 0, 0, 0, 0x80);
        assertTrue(identifierAndData(value1, value2, mask));

        assertEquals(10, module.read(ID_LOWER, 6));
        assertEquals(20, module.read(ID_UPPER, 6));
        assertEquals(32, module.read(ID_EVALUATOR, 7));
        assertEquals(0x80000000000000FFL, wide(DATA_MASK));
        assertEquals(0x100000000L, wide(DATA_UPPER));
        assertEquals(255, wide(DATA_LOWER));
        assertEquals(12, module.read(DATA_EVALUATOR, 5));
        assertEquals(1, module.read(CHECKSUM_CONTROL, 1));
        assertEquals(1, module.read(LIN_START, 2), "the LIN machine was started");

        String log = VantrelLog.text();
        assertTrue(log.startsWith(VantrelLog.ENTERING + VantrelLog.CONNECTED), log);
        assertTrue(log.endsWith(VantrelLog.write(LIN_START, 2, 1) + VantrelLog.DISCONNECTED), log);
    }

    @ParameterizedTest
    @ValueSource(ints = {0, 1, 2})
    void refusesANullOrShortDataArray(int bad) throws IOException {
        for (short[] badArray : new short[][] {null, new short[7]}) {
            short[][] arrays = {new short[8], new short[8], new short[8]};
            arrays[bad] = badArray;
            assertRefused(ORIGIN, () -> identifierAndData(arrays[0], arrays[1], arrays[2]));
        }
    }
}
