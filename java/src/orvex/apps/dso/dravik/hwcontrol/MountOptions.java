package orvex.apps.dso.dravik.hwcontrol;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Arrays;
import java.util.List;

/**
 * Whether a folder lies on a file system mounted noexec, where the dynamic
 * loader cannot map a library's code: read from Linux's
 * /proc/self/mountinfo, only after a load has failed.
 */
final class MountOptions {
    private static final Path MOUNTS = Paths.get("/proc/self/mountinfo");

    private MountOptions() {
    }

    /** True when the mount holding FOLDER has the option noexec; false also when that cannot be told. */
    static boolean noexec(Path folder) {
        try {
            return noexec(folder.toRealPath(), Files.readAllLines(MOUNTS, StandardCharsets.UTF_8));
        } catch (IOException e) {
            return false;
        }
    }

    /**
     * The same over the lines of a mountinfo file: the mount whose mount point
     * is the longest one above FOLDER decides (its fields: id, parent,
     * device, root, mount point, options, ...).
     */
    static boolean noexec(Path folder, List<String> mountinfo) {
        Path best = null;
        boolean bestIsNoexec = false;
        for (String line : mountinfo) {
            String[] fields = line.split(" ");
            if (fields.length < 6) {
                continue;
            }
            Path mountPoint = Paths.get(unescape(fields[4]));
            if (folder.startsWith(mountPoint) && (best == null || mountPoint.getNameCount() >= best.getNameCount())) {
                best = mountPoint;
                bestIsNoexec = Arrays.asList(fields[5].split(",")).contains("noexec");
            }
        }
        return bestIsNoexec;
    }

    /** mountinfo writes a space, a tab, a newline and a backslash as \040, \011, \012 and \134. */
    private static String unescape(String field) {
        StringBuilder text = new StringBuilder(field.length());
        for (int i = 0; i < field.length(); i++) {
            char c = field.charAt(i);
            if (c == '\\' && i + 3 < field.length() && field.substring(i + 1, i + 4).matches("[0-7]{3}")) {
                text.append((char) Integer.parseInt(field.substring(i + 1, i + 4), 8));
                i += 3;
            } else {
                text.append(c);
            }
        }
        return text.toString();
    }
}
