package orvex.apps.dso.dravik.zyn;

import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardOpenOption;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.Locale;

/**
 * The library's log, Vantrel.log, as one call adds to it: where it lies (as
 * the library places it), and the lines written after a mark. The library
 * starts the file anew when it loads and writes it only while its folder
 * exists; this class never creates anything.
 */
final class LibraryLog {
    private static final String WINDOWS_FOLDER = "C:\\OrvexApplications\\DRAVIK\\Temp";
    private static final String[] FOLDER_BELOW_HOME = {"OrvexApplications", "DRAVIK", "Temp"};
    private static final String FILE_NAME = "Vantrel.log";
    private static final String LINE_END = "\r\n";
    // No call writes more than a few hundred lines; a window larger than
    // this holds lines of others, and its start is what explains the call.
    private static final int MAX_WINDOW_BYTES = 1 << 22;

    private final Path file;
    private final long start;

    private LibraryLog(Path file, long start) {
        this.file = file;
        this.start = start;
    }

    /** The folder the library writes its log into. */
    static Path folder() {
        String os = System.getProperty("os.name", "");
        if (os.toLowerCase(Locale.ROOT).startsWith("windows")) {
            return Paths.get(WINDOWS_FOLDER);
        }
        // The library takes HOME, or without it the home of the password database.
        String home = System.getenv("HOME");
        if (home == null || home.isEmpty()) {
            home = System.getProperty("user.home", "");
        }
        return Paths.get(home, FOLDER_BELOW_HOME);
    }

    /** Marks the end of the log as it is now. */
    static LibraryLog mark() {
        Path file = folder().resolve(FILE_NAME);
        return new LibraryLog(file, sizeOf(file));
    }

    /** Whether the library can write its log: its folder exists. */
    boolean isOn() {
        return Files.isDirectory(file.getParent());
    }

    Path file() {
        return file;
    }

    /**
     * The lines written since the mark, without their line ends. When the
     * file is shorter than at the mark it was started anew, and all of it
     * is new.
     */
    List<String> linesSinceMark() {
        try (FileChannel channel = FileChannel.open(file, StandardOpenOption.READ)) {
            long size = channel.size();
            long from = size < start ? 0 : start;
            ByteBuffer window = ByteBuffer.allocate((int) Math.min(size - from, MAX_WINDOW_BYTES));
            while (window.hasRemaining() && channel.read(window, from + window.position()) > 0) {
                // Reads until the window is full or the file ends.
            }
            return lines(new String(window.array(), 0, window.position(), StandardCharsets.ISO_8859_1));
        } catch (NoSuchFileException e) {
            return Collections.emptyList();
        } catch (IOException e) {
            return Collections.singletonList("(the log could not be read: " + e + ")");
        }
    }

    private static List<String> lines(String text) {
        List<String> lines = new ArrayList<String>();
        int at = 0;
        while (at < text.length()) {
            int end = text.indexOf(LINE_END, at);
            if (end < 0) {
                lines.add(text.substring(at));
                break;
            }
            lines.add(text.substring(at, end));
            at = end + LINE_END.length();
        }
        return lines;
    }

    private static long sizeOf(Path file) {
        try {
            return Files.size(file);
        } catch (IOException e) {
            return 0;
        }
    }
}
