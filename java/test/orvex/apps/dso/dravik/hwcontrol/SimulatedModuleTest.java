package orvex.apps.dso.dravik.hwcontrol;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/** The commands against the simulated module that the test run started for this class. */
class SimulatedModuleTest extends SimulatedModuleFixture {
    private static final int CLOCKING_QUANTA = ModuleMap.ClockingQuanta.address();
    private static final int CLOCKING_ACTUAL_RATE = ModuleMap.ClockingActualRate.address();
    private static final int LIN_FSM_CONTROL = ModuleMap.LinFsmControl.address();
    private static final int LIN_FSM_RESTART_CLEAR = ModuleMap.LinFsmRestartClear.address();
    private static final int TRIGGER_OUT_INITIAL_VALUE = ModuleMap.TriggerOutInitialValue.address();

    private static String fsmRestart() {
        return VantrelLog.CONNECTED + VantrelLog.write(TRIGGER_FSM_CONTROL, 4, 0)
                + VantrelLog.write(TRIGGER_FSM_CONTROL, 4, 1) + VantrelLog.DISCONNECTED;
    }

    @Test
    void startFsmAfterConnectClosesTheOpenLinkFirst() throws IOException {
        assertTrue(HWAccess.nConnectToHW());
        assertEquals(VantrelLog.CONNECTED, VantrelLog.text());
        module.write(TRIGGER_FSM_CONTROL, 4, 0);

        VantrelLog.clear();
        long requests = module.requestsDecoded();
        assertTrue(HWAccess.nStartFSM());
        assertEquals(VantrelLog.DISCONNECTED + fsmRestart(), VantrelLog.text());
        module.awaitRequestsDecoded(requests + 2);
        assertEquals(1, module.read(TRIGGER_FSM_CONTROL, 4));

        // The link is closed now: the next restart's close fails and is only logged.
        VantrelLog.clear();
        module.write(TRIGGER_FSM_CONTROL, 4, 0);
        requests = module.requestsDecoded();
        assertTrue(HWAccess.nStopFSM());
        assertEquals(VantrelLog.NOT_DISCONNECTED + fsmRestart(), VantrelLog.text());
        module.awaitRequestsDecoded(requests + 2);
        assertEquals(1, module.read(TRIGGER_FSM_CONTROL, 4), "nStopFSM leaves the machine running");
    }

    @Test
    void startLinFsmWritesItsFourFields() throws IOException {
        long requests = module.requestsDecoded();
        assertTrue(HWAccess.nStartLINFSM());
        assertEquals(VantrelLog.CONNECTED + VantrelLog.write(LIN_FSM_CONTROL, 2, 0) + VantrelLog.write(TRIGGER_OUT_INITIAL_VALUE, 2, 1)
                + VantrelLog.write(LIN_FSM_RESTART_CLEAR, 2, 0) + VantrelLog.write(LIN_FSM_CONTROL, 2, 1) + VantrelLog.DISCONNECTED,
                VantrelLog.text());
        module.awaitRequestsDecoded(requests + 4);
        assertEquals(1, module.read(LIN_FSM_CONTROL, 2));
        assertEquals(1, module.read(TRIGGER_OUT_INITIAL_VALUE, 2));
        assertEquals(0, module.read(LIN_FSM_RESTART_CLEAR, 2));
    }

    // One JVM, one controller: the results of the last successful query stay
    // until the next query that reaches the module. The one query here takes
    // its pause in real time; the native tests run the others on a simulated
    // clock.
    @Test
    void quantaQueriesSetUpTheClockingAndKeepTheirResults() throws IOException {
        int[] clockingInfo = new int[] {1000000, 0, 0, 77};
        assertQuery(clockingInfo, 1000000, 20);
        assertEquals(77, clockingInfo[3], "elements past the third are left alone");

        module.refuseConnections(true);
        try {
            VantrelLog.clear();
            int[] refused = {125000, 5, 6};
            assertFalse(HWAccess.nGetNumberOfQuanta(refused));
            assertArrayEquals(new int[] {125000, 1000000, 20}, refused);
            assertEquals(VantrelLog.NOT_CONNECTED, VantrelLog.text());
        } finally {
            module.refuseConnections(false);
        }
    }

    private void assertQuery(int[] clockingInfo, int rate, int quanta) throws IOException {
        VantrelLog.clear();
        long start = System.nanoTime();
        assertTrue(HWAccess.nGetNumberOfQuanta(clockingInfo));
        long elapsedMs = (System.nanoTime() - start) / 1_000_000;
        assertTrue(elapsedMs >= 2000, "the clocking pause lasted only " + elapsedMs + " ms");
        assertEquals(rate, clockingInfo[0]);
        assertEquals(rate, clockingInfo[1]);
        assertEquals(quanta, clockingInfo[2]);
        assertEquals(VantrelLog.CONNECTED + VantrelLog.DISCONNECTED, VantrelLog.text());
        assertEquals(quanta, module.read(CLOCKING_QUANTA, 8));
        assertEquals(rate, module.read(CLOCKING_ACTUAL_RATE, 24));
    }

    @ParameterizedTest
    @CsvSource({"1, 0x30, 16", "2, 0x10, 16", "3, 0x20, 16", "4, 0x48, 8", "5, 0x50, 8"})
    void hardwareInfoIsWhatTheModuleHolds(int selector, String address, int width) throws IOException {
        int bitAddress = Integer.decode(address);
        long expected = module.read(bitAddress, width);
        assertEquals(expected, HWAccess.nReadHardwareInfo(selector));
        assertEquals(VantrelLog.CONNECTED + VantrelLog.read(bitAddress, width, expected) + VantrelLog.DISCONNECTED,
                VantrelLog.text());
    }

    // Timer 0 counts microseconds since power-on, counter 0 the requests the
    // module took off the link; the control socket reads both without a request.
    @Test
    void timersAndCountersAreTheModulesOwn() throws IOException {
        ModuleMap.Field timerField = ModuleMap.TInfoTimer0;
        long timerBefore = module.read(timerField.address(), timerField.width());
        long timer = HWAccess.nReadTimerCounterValue(14);
        long timerAfter = module.read(timerField.address(), timerField.width());
        assertTrue(timerBefore <= timer && timer <= timerAfter, timerBefore + " <= " + timer + " <= " + timerAfter);
        String log = VantrelLog.text();
        assertTrue(log.startsWith(VantrelLog.CONNECTED + "read,Addr =1136 , NB: 32, val: "), log);
        assertTrue(log.contains("read,Addr =1168 , NB: 16, val: "), log);
        assertEquals(4, log.split("\r\n").length, log);

        long requestsBefore = module.read(REQUESTS_DECODED, 32);
        assertEquals(requestsBefore + 1, HWAccess.nReadTimerCounterValue(16), "this read is one more request");
        assertEquals(0L, HWAccess.nReadTimerCounterValue(13));
        assertEquals(-1, HWAccess.nReadHardwareInfo(6));
    }

    @Test
    void aReadTheModuleDoesNotAnswerGivesMinusOne() throws IOException {
        module.withholdNextReply();
        assertEquals(-1, HWAccess.nReadHardwareInfo(1));
        String log = VantrelLog.text();
        assertTrue(log.startsWith(VantrelLog.CONNECTED) && log.endsWith(VantrelLog.DISCONNECTED), log);

        module.withholdNextReply();
        VantrelLog.clear();
        assertEquals(-1L, HWAccess.nReadTimerCounterValue(17));
        assertEquals(VantrelLog.CONNECTED + VantrelLog.read(0x450, 32, 0) + VantrelLog.DISCONNECTED,
                VantrelLog.text());
    }
}
