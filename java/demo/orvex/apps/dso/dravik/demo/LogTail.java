package orvex.apps.dso.dravik.demo;

import java.io.IOException;
import java.io.RandomAccessFile;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;

/** The library's log file, read piece by piece: each call returns the lines added since the last. */
final class LogTail {
    private static final String LINE_END = "\r\n";

    private final Path file;
    private long offset;

    LogTail(Path file) {
        this.file = file;
    }

    /** The log below $HOME, where the library writes it. */
    static Path defaultFile() {
        String home = System.getenv("HOME");
        if (home == null || home.isEmpty()) {
            home = System.getProperty("user.home");
        }
        return Path.of(home, "OrvexApplications", "DRAVIK", "Temp", "Vantrel.log");
    }

    Path file() {
        return file;
    }

    /** The complete lines written since the previous call, without their CR LF. */
    List<String> newLines() throws IOException {
        if (!Files.exists(file)) {
            return List.of();
        }
        byte[] added;
        try (RandomAccessFile log = new RandomAccessFile(file.toFile(), "r")) {
            if (log.length() < offset) {
                offset = 0; // the library started the log anew
            }
            added = new byte[Math.toIntExact(log.length() - offset)];
            log.seek(offset);
            log.readFully(added);
        }
        // One char a byte, as the library writes them; a line still being written waits for the next call.
        String text = new String(added, StandardCharsets.ISO_8859_1);
        int end = text.lastIndexOf(LINE_END);
        if (end < 0) {
            return List.of();
        }
        offset += end + LINE_END.length();
        return List.of(text.substring(0, end).split(LINE_END, -1));
    }
}
