package orvex.apps.dso.dravik.demo;

import java.nio.file.Path;

import orvex.apps.dso.dravik.hwcontrol.HWAccess;

/** Looks for a ZYN module and tells where the library's log is. */
public final class ConnectDemo {
    private ConnectDemo() {
    }

    /** The log the library writes: below $HOME, where the native side looks. */
    static Path logFile() {
        String home = System.getenv("HOME");
        if (home == null || home.isEmpty()) {
            home = System.getProperty("user.home");
        }
        return Path.of(home, "OrvexApplications", "DRAVIK", "Temp", "Vantrel.log");
    }

    public static void main(String[] args) {
        boolean found = HWAccess.nConnectToHW();
        System.out.println(found ? "ZYN module found: the link is open."
                                 : "No ZYN module found.");
        System.out.println("Log file: " + logFile());
        System.exit(found ? 0 : 1);
    }
}
