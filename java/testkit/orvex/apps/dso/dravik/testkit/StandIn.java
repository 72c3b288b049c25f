package orvex.apps.dso.dravik.testkit;

import java.nio.charset.StandardCharsets;
import java.util.Arrays;

/**
 * The D2XX library of this JVM, through the test kit's JNI helper
 * ({@code libZynTestKit.so}, {@code ZynTestKit.dll}): on Linux the one that
 * HWAccess's driver {@code libZynlink.so} is bound to, on Windows the
 * {@code FTD2XX.dll} the JVM holds, which {@code Zynlink.dll} takes when it
 * loads. When it is our stand-in, it is told the kit's simulated module
 * through its call {@code ZYN_SelectSimulator}: no environment variable, no
 * file, nothing another process sees.
 */
final class StandIn {
    /** What {@link #select} returns. */
    static final int SELECTED = 0;
    static final int NO_D2XX_LIBRARY = 1;
    static final int NOT_OUR_STAND_IN = 2;
    static final int VALUE_REFUSED = 3;

    private static final int NO_LIBRARY = -1;
    private static final int PATH_ROOM = 4096;

    private StandIn() {
    }

    /**
     * Names the simulated module, as ZYN_SIMULATOR would (its UTF-8 bytes), to
     * the loaded stand-in.
     *
     * @return {@link #SELECTED}, or why not
     */
    static native int select(byte[] value);

    /**
     * Writes the file of the D2XX library the driver uses into path, as UTF-8,
     * as far as it has room.
     *
     * @return the length of the whole path, or -1 when none is loaded
     */
    static native int boundLibrary(byte[] path);

    /** The file of the D2XX library the driver uses, or null when none is loaded. */
    static String boundLibrary() {
        byte[] path = new byte[PATH_ROOM];
        int length = boundLibrary(path);
        if (length == NO_LIBRARY) {
            return null;
        }
        if (length > path.length) {
            path = new byte[length];
            length = Math.min(boundLibrary(path), length);
        }
        return new String(Arrays.copyOf(path, length), StandardCharsets.UTF_8);
    }

    static int select(String value) {
        return select(value.getBytes(StandardCharsets.UTF_8));
    }
}
