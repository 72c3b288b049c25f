package orvex.apps.dso.dravik.hwcontrol;

import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;

/**
 * The version a Vantrel library was built from, read from the library file:
 * the text {@value #PREFIX} followed by the version and a zero byte. On Linux
 * it lies in the file's first page; elsewhere the whole file is searched.
 */
final class VersionMark {
    static final String PREFIX = "orvex.hwaccess.library-version=";
    /** What {@link #read} gives for a file without the mark. */
    static final String NONE = "none";

    private static final byte[] PREFIX_BYTES = PREFIX.getBytes(StandardCharsets.US_ASCII);
    private static final int LONGEST_VERSION = 64;

    private VersionMark() {
    }

    /** The version the file names, or {@value #NONE}. */
    static String read(Path file) throws IOException {
        byte[] buffer = new byte[65536];
        int carried = 0;
        try (InputStream in = Files.newInputStream(file)) {
            while (true) {
                int n = in.read(buffer, carried, buffer.length - carried);
                boolean end = n < 0;
                int held = carried + Math.max(n, 0);
                int at = indexOf(buffer, held);
                if (at >= 0 && (end || at + PREFIX_BYTES.length + LONGEST_VERSION <= held)) {
                    return versionAt(buffer, at + PREFIX_BYTES.length, held);
                }
                if (end) {
                    return NONE;
                }
                // Keep what may be the start of a mark that the next read completes.
                int keepFrom = at >= 0 ? at : Math.max(0, held - PREFIX_BYTES.length - LONGEST_VERSION);
                System.arraycopy(buffer, keepFrom, buffer, 0, held - keepFrom);
                carried = held - keepFrom;
            }
        }
    }

    private static int indexOf(byte[] bytes, int length) {
        outer:
        for (int i = 0; i + PREFIX_BYTES.length <= length; i++) {
            for (int j = 0; j < PREFIX_BYTES.length; j++) {
                if (bytes[i + j] != PREFIX_BYTES[j]) {
                    continue outer;
                }
            }
            return i;
        }
        return -1;
    }

    private static String versionAt(byte[] bytes, int start, int length) {
        int end = start;
        while (end < length && end - start < LONGEST_VERSION && bytes[end] != 0) {
            end++;
        }
        String version = new String(bytes, start, end - start, StandardCharsets.US_ASCII);
        return NativeContents.isFileName(version) ? version : NONE;
    }
}
