package orvex.apps.dso.dravik.hwcontrol;

import java.io.IOException;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.FileVisitResult;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.SimpleFileVisitor;
import java.nio.file.StandardCopyOption;
import java.nio.file.attribute.BasicFileAttributes;
import java.nio.file.attribute.FileAttribute;
import java.nio.file.attribute.PosixFileAttributes;
import java.nio.file.attribute.PosixFilePermission;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.Collection;
import java.util.Map;
import java.util.Set;
import java.util.concurrent.ThreadLocalRandom;

/**
 * The folders of a POSIX user's cache that the jar's libraries go into:
 * ROOT/zyn-hwaccess/VERSION-HASH. They are kept so that nothing another user
 * could have planted or can still change is ever loaded. A library is used
 * only while it is the user's own regular file with one link that no one
 * else may write, in folders that only the user may write, from the cache
 * root down. A folder or file that was open to others is never made right
 * with a chmod and reused, since a descriptor opened meanwhile outlives the
 * chmod: such a folder, or one holding anything that is not ours, is moved
 * aside and made again, with new files. A cache root that others may write is
 * refused, since it cannot be made safe from inside; one that only the
 * user's own group (named after the user) may write is taken.
 */
final class PrivateCache {
    /** Thrown when the cache root cannot be used; the message says what to do. */
    static final class Refused extends IOException {
        private static final long serialVersionUID = 1L;

        Refused(String message) {
            super(message);
        }
    }

    /** {@link #trustedSize} of a file that is not there. */
    static final long MISSING = -1;
    /** {@link #trustedSize} of a file someone else may have written. */
    static final long UNTRUSTED = -2;

    private static final int WRITABLE_BY_OTHERS = 0022;
    private static final int WRITABLE_BY_GROUP = 0020;
    private static final int TYPE = 0170000;
    private static final int DIRECTORY = 0040000;
    private static final int REGULAR_FILE = 0100000;
    private static final Set<PosixFilePermission> OWNER_ONLY = PosixFilePermissions.fromString("rwx------");
    private static final FileAttribute<Set<PosixFilePermission>> OWNER_ONLY_FOLDER =
            PosixFilePermissions.asFileAttribute(OWNER_ONLY);
    private static final String REPLACED = ".replaced-";

    private final Path root;
    private final int uid;
    private final String rootSetting;

    /**
     * @param root the cache root, made when missing
     * @param uid the user whose cache it is
     * @param rootSetting what chose the root, for the messages
     */
    PrivateCache(Path root, int uid, String rootSetting) {
        this.root = root;
        this.uid = uid;
        this.rootSetting = rootSetting;
    }

    /**
     * The folder NAME below zyn-hwaccess, the user's own and holding only
     * files of ours: LIBRARIES and those other JVMs of the user are writing.
     * Made again, empty, when it was anything else.
     */
    Path versionedFolder(String name, Collection<String> libraries) throws IOException {
        checkRoot();
        Path versioned = ownFolder(ownFolder(root.resolve(NativeLoader.CACHE_FOLDER)).resolve(name));
        if (!holdsOnlyOurs(versioned, libraries)) {
            moveAside(versioned);
            versioned = ownFolder(versioned);
        }
        return versioned;
    }

    /**
     * The size of FILE when it is the user's own regular file with one link
     * that no one else may write; {@link #MISSING} or {@link #UNTRUSTED}
     * otherwise.
     */
    long trustedSize(Path file) throws IOException {
        Map<String, Object> status = status(file);
        if (status == null) {
            return MISSING;
        }
        boolean trusted = type(status) == REGULAR_FILE && owner(status) == uid
                && ((Integer) status.get("nlink")) == 1 && (mode(status) & WRITABLE_BY_OTHERS) == 0;
        return trusted ? (Long) status.get("size") : UNTRUSTED;
    }

    private void checkRoot() throws IOException {
        if (status(root) == null) {
            Files.createDirectories(root, OWNER_ONLY_FOLDER);
        }
        Path real = root.toRealPath();
        Map<String, Object> status = Files.readAttributes(real, "unix:mode,uid");
        String advice = "choose another folder with -D" + NativeLoader.CACHE_PROPERTY + "=DIR";
        if (type(status) != DIRECTORY) {
            throw new Refused(real + " (" + rootSetting + ") is not a folder: " + advice);
        }
        if (owner(status) != uid) {
            throw new Refused(real + " (" + rootSetting + ") belongs to user " + owner(status) + ", not to user "
                    + uid + ": " + advice);
        }
        if ((mode(status) & WRITABLE_BY_OTHERS) != 0 && !writableByTheUsersOwnGroupOnly(real, mode(status))) {
            throw new Refused(real + " (" + rootSetting + ") may be written by others (mode "
                    + Integer.toOctalString(mode(status) & 07777) + "), so what lies in it cannot be trusted: make"
                    + " it writable by you alone (chmod go-w " + real + "), or " + advice);
        }
    }

    /**
     * Whether a folder that its group may write is written by the user alone
     * all the same: where every user has a group of their own, named after
     * them, and folders are made group-writable (a umask of 002), as on
     * Ubuntu.
     */
    private static boolean writableByTheUsersOwnGroupOnly(Path folder, int mode) throws IOException {
        if ((mode & WRITABLE_BY_OTHERS) != WRITABLE_BY_GROUP) {
            return false;
        }
        String group = Files.readAttributes(folder, PosixFileAttributes.class).group().getName();
        return group.equals(System.getProperty("user.name"));
    }

    /** DIR as a folder of the user's own that no one else may write, made or made again as needed. */
    private Path ownFolder(Path dir) throws IOException {
        for (int attempt = 0; attempt < 5; attempt++) {
            Map<String, Object> status = status(dir);
            if (status == null) {
                try {
                    Files.createDirectory(dir, OWNER_ONLY_FOLDER);
                } catch (FileAlreadyExistsException madeMeanwhile) {
                    // By another JVM of this user, or not: checked next round.
                }
                continue;
            }
            if (type(status) == DIRECTORY && owner(status) == uid && (mode(status) & WRITABLE_BY_OTHERS) == 0) {
                return dir;
            }
            moveAside(dir);
        }
        throw new IOException(dir + " is replaced again and again while it is being checked");
    }

    private boolean holdsOnlyOurs(Path folder, Collection<String> libraries) throws IOException {
        // java.io's listing: at every start, and cheaper to bring up in a cold JVM.
        String[] names = folder.toFile().list();
        if (names == null) {
            throw new IOException("cannot list " + folder);
        }
        for (String name : names) {
            boolean ours = libraries.contains(name) || beingWritten(name);
            if (!ours || trustedSize(folder.resolve(name)) == UNTRUSTED) {
                return false;
            }
        }
        return true;
    }

    /** ".NAME.DIGITS.part", a temporary name of {@link NativeLoader}'s. */
    private static boolean beingWritten(String name) {
        if (!name.startsWith(".") || !name.endsWith(".part")) {
            return false;
        }
        String middle = name.substring(1, name.length() - ".part".length());
        int dot = middle.lastIndexOf('.');
        if (dot <= 0 || dot == middle.length() - 1) {
            return false;
        }
        for (int i = dot + 1; i < middle.length(); i++) {
            if (middle.charAt(i) < '0' || middle.charAt(i) > '9') {
                return false;
            }
        }
        return true;
    }

    /**
     * Renames PATH to a new hidden name beside it, then deletes what it can
     * of it without following links.
     */
    private static void moveAside(Path path) throws IOException {
        Path aside = path.resolveSibling("." + path.getFileName() + REPLACED
                + Long.toHexString(ThreadLocalRandom.current().nextLong()));
        try {
            Files.move(path, aside, StandardCopyOption.ATOMIC_MOVE);
        } catch (NoSuchFileException movedMeanwhile) {
            return;
        }
        deleteQuietly(aside);
    }

    private static void deleteQuietly(Path tree) {
        try {
            Files.walkFileTree(tree, new SimpleFileVisitor<Path>() {
                @Override
                public FileVisitResult visitFile(Path file, BasicFileAttributes attributes) {
                    deleteIfPossible(file);
                    return FileVisitResult.CONTINUE;
                }

                @Override
                public FileVisitResult visitFileFailed(Path file, IOException e) {
                    return FileVisitResult.CONTINUE;
                }

                @Override
                public FileVisitResult postVisitDirectory(Path dir, IOException e) {
                    deleteIfPossible(dir);
                    return FileVisitResult.CONTINUE;
                }
            });
        } catch (IOException e) {
            // What cannot be deleted stays aside, where nothing loads it.
        }
    }

    private static void deleteIfPossible(Path path) {
        try {
            Files.deleteIfExists(path);
        } catch (IOException e) {
            // As above.
        }
    }

    /** The status of PATH itself (a link is not followed), or null when there is none. */
    private static Map<String, Object> status(Path path) throws IOException {
        try {
            return Files.readAttributes(path, "unix:mode,uid,nlink,size", LinkOption.NOFOLLOW_LINKS);
        } catch (NoSuchFileException e) {
            return null;
        }
    }

    private static int mode(Map<String, Object> status) {
        return (Integer) status.get("mode");
    }

    private static int type(Map<String, Object> status) {
        return mode(status) & TYPE;
    }

    private static int owner(Map<String, Object> status) {
        return (Integer) status.get("uid");
    }
}
