package orvex.apps.dso.dravik.hwcontrol;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;

import java.nio.file.Files;

import org.junit.jupiter.api.Test;

/** Runs in a JVM of its own: HWAccess is loaded here for the first time. */
class LibraryLoadTest {
    @Test
    void loadingTheLibraryDeletesTheLogOfAnEarlierRun() throws Exception {
        Files.writeString(VantrelLog.file(), "zynConnect(),RetVal = 0\r\n");
        Class.forName("orvex.apps.dso.dravik.hwcontrol.HWAccess", true, getClass().getClassLoader());
        assertFalse(Files.exists(VantrelLog.file()), "the load deletes the log and writes nothing");

        assertFalse(HWAccess.nConnectToHW());
        assertEquals(VantrelLog.NOT_CONNECTED, VantrelLog.text());
    }
}
