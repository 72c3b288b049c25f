package orvex.apps.dso.dravik.hwcontrol;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.Callable;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.regex.Pattern;

import org.junit.jupiter.api.Test;

/**
 * Native methods called from several Java threads at once: the library runs
 * them one after the other, so every call gives what it gives alone and the
 * log holds whole lines only.
 */
class ConcurrentCallsTest extends SimulatedModuleFixture {
    private static final int THREADS = 4;
    private static final int ROUNDS = 50;
    private static final int SERIAL_NUMBER = 0x30;

    // Every line the calls below may log.
    private static final Pattern LOG_LINE = Pattern.compile("Entering "
            + "|zynConnect\\(\\),RetVal = [02]|zynDisconnect\\(\\),RetVal = [02]"
            + "|\t\t\t,Addr =\\d+ ,\t NB: \\d+,\t val: -?\\d+|read,Addr =\\d+ , NB: \\d+, val: -?\\d+"
            + "|\\w+ ,Addr =\\d+ , NB: \\d+ ?, LSB: -?\\d+ ?, MSB: -?\\d+");

    /** One call of each kind that takes no clocking pause, with its result. */
    private static List<Object> oneOfEach() {
        short[] none = new short[8];
        short[] value = bytes(1, 2, 3, 4, 5, 6, 7, 8);
        short[] three = bytes(1, 1, 1);
        short[] six = bytes(1, 1, 1, 1, 1, 1);
        short[] actions = new short[18];
        Arrays.fill(actions, (short) 0xFF);
        return List.of(
                HWAccess.nNormalTriggerCondition((short) 2, (short) 1, true, 0x123, 0, (short) 1, none, none,
                        none, (short) 1, (short) 0, (short) 1, 70, (short) -2, true),
                HWAccess.nLogicalTriggerCondition(bytes(2, 3, 1), bytes(2, 2, 2), new boolean[3], new int[3],
                        new int[3], three, new short[24], new short[24], new short[24], three, bytes(8, 8, 8),
                        (short) 1, 70, (short) 1, true),
                HWAccess.nAdvancedTriggerCondition(new short[6], bytes(2, 2, 2, 2, 2, 2), new boolean[6],
                        new int[6], new int[6], six, new short[48], new short[48], new short[48], six,
                        new short[6], new long[6], new long[6], new long[6], new long[6], six, (short) 1, 70,
                        (short) 1, actions, true),
                HWAccess.nSetLINTimingInformation(1, 2, 3, 4, 5, 6),
                HWAccess.nLINTriggerCondition((short) 3, (short) 1, 20, 10, (short) 7, value, value, none,
                        (short) 8, 0),
                HWAccess.nStartFSM(),
                HWAccess.nStopFSM(),
                HWAccess.nStartLINFSM(),
                HWAccess.nReadTimerCounterValue(1) >= 0,
                HWAccess.nReadHardwareInfo(1),
                HWAccess.nConnectToHW());
    }

    @Test
    void callsFromManyThreadsGiveTheirSerialResults() throws Exception {
        int serialNumber = (int) module.read(SERIAL_NUMBER, 16);
        List<Object> serial = oneOfEach();
        assertEquals(serialNumber, serial.get(9), "nReadHardwareInfo(1) alone");
        int[] clockingAlone = {500000, 0, 0};
        assertTrue(HWAccess.nGetNumberOfQuanta(clockingAlone));
        VantrelLog.clear();

        ExecutorService pool = Executors.newFixedThreadPool(THREADS);
        try {
            List<Future<List<Object>>> rounds = new ArrayList<>();
            List<Future<int[]>> clockings = new ArrayList<>();
            for (int thread = 0; thread < THREADS; thread++) {
                rounds.add(pool.submit(() -> {
                    List<Object> differing = new ArrayList<>();
                    for (int round = 0; round < ROUNDS; round++) {
                        List<Object> results = oneOfEach();
                        if (!results.equals(serial)) {
                            differing.add(results);
                        }
                    }
                    return differing;
                }));
                // One clocking query a thread: the others queue behind its pause.
                Callable<int[]> query = () -> {
                    int[] info = {500000, 0, 0};
                    return HWAccess.nGetNumberOfQuanta(info) ? info : null;
                };
                clockings.add(pool.submit(query));
            }
            for (Future<List<Object>> round : rounds) {
                assertEquals(List.of(), round.get(), "rounds whose results differ from a serial run");
            }
            for (Future<int[]> clocking : clockings) {
                assertEquals(Arrays.toString(clockingAlone), Arrays.toString(clocking.get()));
            }
        } finally {
            pool.shutdownNow();
        }
        assertWholeLines(VantrelLog.text());
    }

    private static void assertWholeLines(String log) throws IOException {
        assertTrue(log.endsWith("\r\n"), "the log ends with a whole line");
        String[] lines = log.split("\r\n", -1);
        for (int n = 0; n < lines.length - 1; n++) {
            assertTrue(LOG_LINE.matcher(lines[n]).matches(), "line " + n + " is cut or glued: '" + lines[n] + "'");
        }
    }
}
