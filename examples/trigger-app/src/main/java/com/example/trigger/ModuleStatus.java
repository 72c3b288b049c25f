package com.example.trigger;

import orvex.apps.dso.dravik.hwcontrol.HWAccess;

/** What the application's status bar shows about the module. */
public final class ModuleStatus {
    private static final int SERIAL_NUMBER = 1;
    private static final int TRIES = 2;

    private ModuleStatus() {
    }

    /** "module 1234", or "no module" when none answers. */
    public static String line() {
        if (!HWAccess.nConnectToHW()) {
            return "no module";
        }
        long serial = serialNumber();
        return serial < 0 ? "module (serial number unreadable)" : "module " + serial;
    }

    /**
     * The module's serial number, asked again once when a read fails (a
     * read on a busy bus may go unanswered); -1 when both fail.
     */
    public static long serialNumber() {
        int serial = -1;
        for (int attempt = 0; attempt < TRIES && serial < 0; attempt++) {
            serial = HWAccess.nReadHardwareInfo(SERIAL_NUMBER);
        }
        return serial;
    }
}
