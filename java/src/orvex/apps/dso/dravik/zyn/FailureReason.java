package orvex.apps.dso.dravik.zyn;

import java.util.ArrayList;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * Why a call failed, in words, from the log lines the library wrote during
 * it. The library logs the opening and closing of the link with the driver's
 * status, every module write before it is sent, every read after it with the
 * value it delivered (0 when the read failed), and an error line for any
 * failure it caught unexpectedly. A trigger program whose writes failed
 * leaves the link open, so its log ends without the closing line.
 */
final class FailureReason {
    private static final Pattern CONNECT = Pattern.compile("zynConnect\\(\\),RetVal = (\\d+)");
    private static final Pattern DISCONNECT = Pattern.compile("zynDisconnect\\(\\),RetVal = (\\d+)");
    private static final Pattern ERROR = Pattern.compile("(.*?) ?:: ERROR  >>(.*?)::(.*)");
    private static final Pattern WRITE = Pattern.compile("\t\t\t,Addr =(-?\\d+) ,\t NB: (-?\\d+),\t val: (\\d+)");
    private static final Pattern READ = Pattern.compile("read,Addr =(-?\\d+) , NB: (-?\\d+), val: (\\d+)");
    private static final String ENTERING = "Entering ";

    // The driver's results: every export returns one of these two.
    private static final long DRIVER_OK = 0;
    private static final long DRIVER_FAILED = 2;

    private FailureReason() {
    }

    /**
     * The reason.
     *
     * @param readWhat what a read-out read, or null for a call that reads nothing for its result
     * @param lines the lines of the call
     */
    static String explain(String readWhat, List<String> lines) {
        List<String> reasons = new ArrayList<String>();
        for (String line : lines) {
            Matcher error = ERROR.matcher(line);
            if (error.matches()) {
                reasons.add("the library caught an unexpected failure and logged \"" + error.group(2) + "::"
                        + error.group(3) + "\"" + (error.group(1).isEmpty() ? "" : " at " + error.group(1)));
            }
        }
        int connect = indexOf(CONNECT, lines, 0);
        if (connect < 0) {
            if (reasons.isEmpty()) {
                reasons.add(withoutLink(lines));
            }
            return String.join("; ", reasons);
        }
        long connectStatus = status(CONNECT, lines.get(connect));
        if (connectStatus != DRIVER_OK) {
            reasons.add("the link to the module could not be opened: zynConnect returned "
                    + driverStatus(connectStatus) + ": the driver found no module, or could not open it (another"
                    + " program holds it, or the system denies access to its USB device), or could not set its"
                    + " timeouts or purge it; the log does not tell which (the D2XX stand-in tells it on standard"
                    + " error with ZYN_DEBUG=1)");
            return String.join("; ", reasons);
        }
        int disconnect = indexOf(DISCONNECT, lines, connect + 1);
        if (disconnect < 0) {
            reasons.add("the link opened, but a module write failed: the library logged "
                    + count(WRITE, lines, connect + 1) + " module writes and then left the link open, as it does"
                    + " after a failed write; it logs each write before sending it, so the log does not tell which"
                    + " one failed (the last access logged: " + lastAccess(lines, connect + 1) + "). The module"
                    + " stopped answering, or its link broke");
        } else if (status(DISCONNECT, lines.get(disconnect)) != DRIVER_OK) {
            reasons.add("closing the link to the module failed: zynDisconnect returned "
                    + driverStatus(status(DISCONNECT, lines.get(disconnect))));
        } else if (readWhat != null) {
            reasons.add("the link opened and closed again, but reading " + readWhat + " failed: the module did not"
                    + " answer within 300 ms, or its answer was broken (the log shows "
                    + lastAccess(lines.subList(0, disconnect), connect + 1) + " with the 0 a failed read leaves)");
        } else if (reasons.isEmpty()) {
            reasons.add("the library logged no failure for this call");
        }
        return String.join("; ", reasons);
    }

    /** A driver status by its name and meaning. */
    static String driverStatus(long status) {
        if (status == DRIVER_OK) {
            return "0 (ZYN_OK, success)";
        }
        if (status == DRIVER_FAILED) {
            return "2 (ZYN_FAILED, the driver's failure)";
        }
        return status + " (no status the driver defines)";
    }

    private static String withoutLink(List<String> lines) {
        if (lines.isEmpty()) {
            return "the library logged nothing during the call";
        }
        for (String line : lines) {
            if (!line.equals(ENTERING)) {
                return "the library logged no attempt to open the link to the module";
            }
        }
        return "the library refused the call before opening the link to the module (it logged only its entry"
                + " line)";
    }

    private static String lastAccess(List<String> lines, int from) {
        for (int i = lines.size() - 1; i >= from; i--) {
            Matcher write = WRITE.matcher(lines.get(i));
            if (write.matches()) {
                return "a write of " + write.group(3) + " to the " + write.group(2) + " bits at module bit address "
                        + write.group(1) + " (" + Check.hex(Long.parseLong(write.group(1))) + ")";
            }
            Matcher read = READ.matcher(lines.get(i));
            if (read.matches()) {
                return "a read of " + read.group(2) + " bits at module bit address " + read.group(1) + " ("
                        + Check.hex(Long.parseLong(read.group(1))) + ")";
            }
        }
        return "none";
    }

    private static int indexOf(Pattern pattern, List<String> lines, int from) {
        for (int i = from; i < lines.size(); i++) {
            if (pattern.matcher(lines.get(i)).matches()) {
                return i;
            }
        }
        return -1;
    }

    private static int count(Pattern pattern, List<String> lines, int from) {
        int count = 0;
        for (int i = from; i < lines.size(); i++) {
            if (pattern.matcher(lines.get(i)).matches()) {
                count++;
            }
        }
        return count;
    }

    private static long status(Pattern pattern, String line) {
        Matcher matcher = pattern.matcher(line);
        if (!matcher.matches()) {
            throw new IllegalArgumentException("not a link line: " + line);
        }
        return Long.parseLong(matcher.group(1));
    }
}
