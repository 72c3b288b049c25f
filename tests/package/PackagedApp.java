import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.LinkedHashMap;
import java.util.Map;

import orvex.apps.dso.dravik.hwcontrol.HWAccess;

/**
 * A Java program as a customer writes it, with nothing but the jar on its
 * class path: connects, sets up the bus clocking and arms a Normal trigger,
 * then names the file each of the native libraries was loaded from. Exits 0
 * only when every call gave what a working module gives. Java 8 source, so
 * that it runs on every Java the jar supports.
 */
public class PackagedApp {
    private static final String[] LIBRARIES = {
        "libusb-1.0.so.0", "libftdi1.so.2", "libftd2xx.so", "libZynlink.so", "libVantrel.so"};

    public static void main(String[] args) throws Exception {
        boolean connected = HWAccess.nConnectToHW();
        int[] clocking = {500000, 0, 0};
        boolean clocked = HWAccess.nGetNumberOfQuanta(clocking);
        short[] none = new short[8];
        boolean armed = HWAccess.nNormalTriggerCondition((short) 2, (short) 1, true, 0x123, 0,
                (short) 1, none, none, none, (short) 1, (short) 8, (short) 1, 70, (short) 1, true);
        System.out.println("connected " + connected + ", clocking " + clocked + " " + clocking[1] + " bit/s "
                + clocking[2] + " quanta, armed " + armed + ", Java " + System.getProperty("java.version"));
        Map<String, String> loadedFrom = new LinkedHashMap<>();
        for (String line : Files.readAllLines(Paths.get("/proc/self/maps"))) {
            int path = line.indexOf('/');
            String file = line.substring(line.lastIndexOf('/') + 1);
            for (String library : LIBRARIES) {
                // The system's copies go by their full names, libusb-1.0.so.0.3.0.
                boolean named = file.equals(library) || file.startsWith(library + ".");
                if (path >= 0 && named && !loadedFrom.containsKey(library)) {
                    loadedFrom.put(library, line.substring(path));
                }
            }
        }
        for (String library : LIBRARIES) {
            String from = loadedFrom.get(library);
            System.out.println(library + " from " + (from == null ? "nowhere" : from));
        }
        boolean expected = connected && clocked && clocking[1] == 500000 && clocking[2] == 40 && armed;
        System.exit(expected ? 0 : 1);
    }
}
