package orvex.apps.dso.dravik.hwcontrol;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.util.stream.Stream;

import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** Every command with no module attached: failure results and only the connect line. */
class NoModuleTest {
    @BeforeEach
    void startEmptyLog() throws IOException {
        VantrelLog.clear();
    }

    @Test
    void connectFailsAndLogsTheDriverStatus() throws IOException {
        assertFalse(HWAccess.nConnectToHW());
        assertEquals(VantrelLog.NOT_CONNECTED, VantrelLog.text());
    }

    @Test
    void startAndStopFsmCloseFirstThenFail() throws IOException {
        assertFalse(HWAccess.nStartFSM());
        assertFalse(HWAccess.nStopFSM());
        String oneRestart = VantrelLog.NOT_DISCONNECTED + VantrelLog.NOT_CONNECTED;
        assertEquals(oneRestart + oneRestart, VantrelLog.text());
    }

    @Test
    void linFsmFails() throws IOException {
        assertFalse(HWAccess.nStartLINFSM());
        assertEquals(VantrelLog.NOT_CONNECTED, VantrelLog.text());
    }

    @Test
    void readOutsGiveMinusOne() throws IOException {
        assertEquals(-1L, HWAccess.nReadTimerCounterValue(14));
        assertEquals(-1L, HWAccess.nReadTimerCounterValue(13));
        assertEquals(-1, HWAccess.nReadHardwareInfo(1));
        assertEquals(VantrelLog.NOT_CONNECTED.repeat(3), VantrelLog.text());
    }

    // No query has reached a module since the library loaded: the results are 0.
    @Test
    void quantaQueryFailsAndHandsBackZeros() throws IOException {
        int[] clockingInfo = {500000, 7, 9};
        assertFalse(HWAccess.nGetNumberOfQuanta(clockingInfo));
        assertArrayEquals(new int[] {500000, 0, 0}, clockingInfo);
        assertEquals(VantrelLog.NOT_CONNECTED, VantrelLog.text());
    }

    static Stream<Arguments> unusableClockingInfo() {
        return Stream.of(Arguments.of((Object) null), Arguments.of((Object) new int[] {500000, 7}),
                Arguments.of((Object) new int[0]));
    }

    @ParameterizedTest
    @MethodSource("unusableClockingInfo")
    void quantaQueryRefusesAnArrayOfFewerThanThreeElements(int[] clockingInfo) throws IOException {
        int[] before = clockingInfo == null ? null : clockingInfo.clone();
        assertFalse(HWAccess.nGetNumberOfQuanta(clockingInfo));
        assertArrayEquals(before, clockingInfo);
        String log = VantrelLog.text();
        assertTrue(VantrelLog.unknownError("nGetNumberOfQuanta").matcher(log).matches(), log);
    }
}
