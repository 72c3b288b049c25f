import java.nio.file.Files;
import java.nio.file.Path;

import orvex.apps.dso.dravik.hwcontrol.HWAccess;

/**
 * A Java program as a customer writes it, with nothing but the jar on its
 * class path: connects, sets up the bus clocking and arms a Normal trigger,
 * then names the file libVantrel.so was loaded from. Exits 0 only when
 * every call gave what a working module gives.
 */
public class PackagedApp {
    public static void main(String[] args) throws Exception {
        boolean connected = HWAccess.nConnectToHW();
        int[] clocking = {500000, 0, 0};
        boolean clocked = HWAccess.nGetNumberOfQuanta(clocking);
        short[] none = new short[8];
        boolean armed = HWAccess.nNormalTriggerCondition((short) 2, (short) 1, true, 0x123, 0,
                (short) 1, none, none, none, (short) 1, (short) 8, (short) 1, 70, (short) 1, true);
        System.out.println("connected " + connected + ", clocking " + clocked + " " + clocking[1] + " bit/s "
                + clocking[2] + " quanta, armed " + armed);
        String loadedFrom = Files.readAllLines(Path.of("/proc/self/maps")).stream()
                .filter(line -> line.endsWith("/libVantrel.so"))
                .map(line -> line.substring(line.indexOf('/')))
                .findFirst().orElse("nowhere");
        System.out.println("libVantrel.so from " + loadedFrom);
        boolean expected = connected && clocked && clocking[1] == 500000 && clocking[2] == 40 && armed;
        System.exit(expected ? 0 : 1);
    }
}
