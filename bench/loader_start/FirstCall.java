import orvex.apps.dso.dravik.hwcontrol.HWAccess;

/**
 * What the start benchmark runs in each JVM: the first call of HWAccess,
 * which loads the native library, and the time from here to its result on
 * standard output, in microseconds. Exits 1 when the call failed.
 */
public class FirstCall {
    public static void main(String[] args) {
        long start = System.nanoTime();
        boolean connected = HWAccess.nConnectToHW();
        long elapsed = System.nanoTime() - start;
        System.out.println(elapsed / 1000);
        System.exit(connected ? 0 : 1);
    }
}
