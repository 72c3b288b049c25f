package orvex.apps.dso.dravik.hwcontrol;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;

import java.nio.file.Files;

import org.junit.jupiter.api.Test;

/** Runs with a home directory that lacks OrvexApplications/DRAVIK/Temp. */
class MissingLogDirectoryTest {
    @Test
    void commandsRunNormallyAndNoLogAppears() {
        assertFalse(HWAccess.nConnectToHW());
        assertFalse(HWAccess.nStartFSM());
        assertEquals(-1, HWAccess.nReadHardwareInfo(2));
        assertFalse(HWAccess.nGetNumberOfQuanta(null));
        assertFalse(Files.exists(VantrelLog.home().resolve("OrvexApplications")),
                "the directory is never created");
    }
}
