package orvex.apps.dso.dravik.hwcontrol;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.regex.Pattern;

/** The library's log file below the test's own home directory. */
final class VantrelLog {
    static final String ENTERING = "Entering \r\n";
    static final String CONNECTED = "zynConnect(),RetVal = 0\r\n";
    static final String NOT_CONNECTED = "zynConnect(),RetVal = 2\r\n";
    static final String DISCONNECTED = "zynDisconnect(),RetVal = 0\r\n";
    static final String NOT_DISCONNECTED = "zynDisconnect(),RetVal = 2\r\n";

    private VantrelLog() {
    }

    /** The home directory the JVM was started with; the library reads $HOME. */
    static Path home() {
        String home = System.getenv("HOME");
        if (home == null || home.isEmpty()) {
            throw new IllegalStateException("HOME is not set");
        }
        return Path.of(home);
    }

    static Path file() {
        return home().resolve("OrvexApplications/DRAVIK/Temp/Vantrel.log");
    }

    /** The whole log as its bytes, one char each; empty when there is no file. */
    static String text() throws IOException {
        Path file = file();
        return Files.exists(file) ? new String(Files.readAllBytes(file), StandardCharsets.ISO_8859_1) : "";
    }

    /** Starts an empty log: the library creates the file again with its next line. */
    static void clear() throws IOException {
        Files.deleteIfExists(file());
    }

    /** An error line: "dd-mm-yyyy, hh:mm:ss :: ERROR  >>origin::UnknownError" and CR LF. */
    static Pattern unknownError(String origin) {
        return Pattern.compile("\\d{2}-\\d{2}-\\d{4}, \\d{2}:\\d{2}:\\d{2} :: ERROR  >>"
                + Pattern.quote(origin) + "::UnknownError\r\n");
    }

    /** "\t\t\t,Addr =A ,\t NB: N,\t val: V" and CR LF. */
    static String write(int address, int bitCount, long value) {
        return "\t\t\t,Addr =" + address + " ,\t NB: " + bitCount + ",\t val: " + value + "\r\n";
    }

    /** "read,Addr =A , NB: N, val: V" and CR LF. */
    static String read(int address, int bitCount, long value) {
        return "read,Addr =" + address + " , NB: " + bitCount + ", val: " + value + "\r\n";
    }
}
