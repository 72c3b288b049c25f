package orvex.apps.dso.dravik.hwcontrol;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.FileSystems;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.nio.file.attribute.PosixFilePermission;
import java.nio.file.attribute.PosixFilePermissions;
import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Set;

/**
 * Loads libVantrel.so or Vantrel.dll for {@link HWAccess}: the libraries of
 * the folder that {@code orvex.hwaccess.libraries} names when it is set; else
 * the library the application put on {@code java.library.path} when there is
 * one; otherwise the jar's own libraries for this platform, extracted into a
 * per-user cache.
 */
final class NativeLoader {
    /** How libraries reach the JVM: {@link System}'s two calls, or a test's record of them. */
    interface Linker {
        void loadLibrary(String name);

        void load(String absolutePath);
    }

    /** Where the libraries come from: the jar's resources, or a test's. */
    interface Resources {
        /** The resource at that path, or null when there is none. */
        InputStream open(String path) throws IOException;
    }

    /** Below the per-user cache directory: one folder per version and content. */
    static final String CACHE_FOLDER = "zyn-hwaccess";

    /** The system property naming a folder whose libraries are loaded instead of the jar's. */
    static final String LIBRARIES_PROPERTY = "orvex.hwaccess.libraries";

    private static final Set<PosixFilePermission> OWNER_ONLY = PosixFilePermissions.fromString("rwx------");
    private static final int HASH_CHARACTERS_IN_NAME = 16;

    private final Linker linker;
    private final Resources resources;
    private final Path cacheRoot;
    private final Path librariesFolder;

    /**
     * @param librariesFolder the folder of {@code orvex.hwaccess.libraries}, or
     *        null when it is not set
     */
    NativeLoader(Linker linker, Resources resources, Path cacheRoot, Path librariesFolder) {
        this.linker = linker;
        this.resources = resources;
        this.cacheRoot = cacheRoot;
        this.librariesFolder = librariesFolder;
    }

    /** The loader of a running JVM: System's calls, this jar's resources, this user's cache. */
    static NativeLoader forThisJvm() {
        Linker system = new Linker() {
            @Override
            public void loadLibrary(String name) {
                System.loadLibrary(name);
            }

            @Override
            public void load(String absolutePath) {
                System.load(absolutePath);
            }
        };
        String libraries = System.getProperty(LIBRARIES_PROPERTY);
        return new NativeLoader(system, NativeLoader.class::getResourceAsStream,
                cacheRoot(System.getProperty("os.name"), System.getenv(), System.getProperty("user.home")),
                libraries == null || libraries.isEmpty() ? null : Paths.get(libraries).toAbsolutePath());
    }

    /**
     * The four steps, each failure an UnsatisfiedLinkError that names the step
     * and the file: the library from {@code java.library.path}; the platform;
     * its libraries extracted into the cache; those loaded by full path,
     * dependencies first. With {@code orvex.hwaccess.libraries} set, the
     * platform's libraries of that folder are loaded instead, as they are.
     *
     * @return the folder the libraries were loaded from, or null when the
     *         application's own library was taken
     */
    Path load(String osName, String osArch) {
        if (librariesFolder != null) {
            return loadUsersOwn(NativePlatform.of(osName, osArch));
        }
        try {
            linker.loadLibrary("Vantrel");
            return null;
        } catch (UnsatisfiedLinkError notOnLibraryPath) {
            // Not asked for by the application: the jar's own libraries, then.
        }
        NativePlatform platform = NativePlatform.of(osName, osArch);
        Path folder = extract(platform);
        for (String library : platform.libraries()) {
            loadByFullPath(folder.resolve(library));
        }
        return folder;
    }

    /**
     * The libraries of the user's folder, without checks of their content:
     * every library of the platform that the folder holds, in the platform's
     * order. Only the bundled USB libraries may be missing, which the system
     * then provides.
     */
    private Path loadUsersOwn(NativePlatform platform) {
        for (String library : platform.libraries()) {
            Path file = librariesFolder.resolve(library);
            if (Files.isRegularFile(file)) {
                loadByFullPath(file);
            } else if (!NativePlatform.REPLACEABLE_BY_THE_SYSTEMS.contains(library)) {
                throw failure(4, "loading", file.toString(), "the folder named by -D" + LIBRARIES_PROPERTY
                        + " holds no " + library + "; it needs " + String.join(", ", platform.libraries()));
            }
        }
        return librariesFolder;
    }

    /** Step 4 for one file. */
    private void loadByFullPath(Path file) {
        try {
            linker.load(file.toString());
        } catch (UnsatisfiedLinkError e) {
            throw failure(4, "loading", file.toString(), e.getMessage());
        }
    }

    /** Step 3: the platform's libraries, each written once and reused while its content matches. */
    private Path extract(NativePlatform platform) {
        List<byte[]> contents = new ArrayList<>();
        MessageDigest whole = sha256();
        for (String library : platform.libraries()) {
            String resource = platform.resource(library);
            byte[] content;
            try (InputStream in = resources.open(resource)) {
                if (in == null) {
                    throw failure(3, "extracting", resource, "the jar does not hold it");
                }
                content = readAll(in);
            } catch (IOException e) {
                throw failure(3, "extracting", resource, "cannot read it from the jar: " + e);
            }
            contents.add(content);
            whole.update(sha256().digest(content));
        }
        String hash = hex(whole.digest()).substring(0, HASH_CHARACTERS_IN_NAME);
        Path folder = cacheRoot.resolve(CACHE_FOLDER).resolve(LibraryVersion.VERSION + "-" + hash);
        try {
            createPrivateFolders(folder);
        } catch (IOException e) {
            throw failure(3, "creating the cache folder", folder.toString(), e.toString());
        }
        for (int i = 0; i < contents.size(); i++) {
            Path file = folder.resolve(platform.libraries().get(i));
            try {
                writeUnlessMatching(file, contents.get(i));
            } catch (IOException e) {
                throw failure(3, "extracting", file.toString(), e.toString());
            }
        }
        return folder;
    }

    /**
     * Writes the file unless it already holds exactly that content. A
     * temporary file renamed into place keeps JVMs that extract at the same
     * time from seeing each other's half-written files.
     */
    private static void writeUnlessMatching(Path file, byte[] content) throws IOException {
        if (holds(file, content)) {
            return;
        }
        Path temporary = Files.createTempFile(file.getParent(), file.getFileName() + ".", ".part");
        try {
            Files.write(temporary, content);
            if (isPosix()) {
                Files.setPosixFilePermissions(temporary, OWNER_ONLY);
            }
            Files.move(temporary, file, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
        } catch (IOException e) {
            Files.deleteIfExists(temporary);
            // Windows keeps a loaded DLL from being replaced: fine when another
            // JVM has put the same content there meanwhile.
            if (!holds(file, content)) {
                throw e;
            }
        }
    }

    private static boolean holds(Path file, byte[] content) throws IOException {
        if (!Files.isRegularFile(file, LinkOption.NOFOLLOW_LINKS)) {
            return false;
        }
        return Arrays.equals(sha256().digest(Files.readAllBytes(file)), sha256().digest(content));
    }

    /**
     * Creates the folder and the cache folder above it, readable only by their
     * owner, and refuses folders that another user owns, or links, before it
     * puts anything there.
     */
    private void createPrivateFolders(Path folder) throws IOException {
        if (!isPosix()) {
            // The per-user application data folder of Windows.
            Files.createDirectories(folder);
            return;
        }
        Files.createDirectories(cacheRoot, PosixFilePermissions.asFileAttribute(OWNER_ONLY));
        String user = System.getProperty("user.name");
        for (Path own : Arrays.asList(folder.getParent(), folder)) {
            if (!Files.exists(own, LinkOption.NOFOLLOW_LINKS)) {
                try {
                    Files.createDirectory(own, PosixFilePermissions.asFileAttribute(OWNER_ONLY));
                } catch (FileAlreadyExistsException createdMeanwhile) {
                    // By another JVM of this user, or not: checked below either way.
                }
            }
            if (Files.isSymbolicLink(own)) {
                throw new IOException(own + " is a symbolic link");
            }
            if (!Files.isDirectory(own, LinkOption.NOFOLLOW_LINKS)) {
                throw new IOException(own + " is not a folder");
            }
            String owner = Files.getOwner(own, LinkOption.NOFOLLOW_LINKS).getName();
            if (!owner.equals(user)) {
                throw new IOException(own + " belongs to " + owner + ", not to " + user);
            }
            if (!Files.getPosixFilePermissions(own, LinkOption.NOFOLLOW_LINKS).equals(OWNER_ONLY)) {
                Files.setPosixFilePermissions(own, OWNER_ONLY);
            }
        }
    }

    /**
     * The per-user cache directory: {@code %LOCALAPPDATA%} on Windows;
     * elsewhere {@code $XDG_CACHE_HOME}, or {@code .cache} in the home directory
     * ({@code $HOME}, or Java's {@code user.home} without it). Relative
     * settings are ignored, as the XDG convention asks.
     */
    static Path cacheRoot(String osName, Map<String, String> environment, String userHome) {
        if (osName.toLowerCase(Locale.ROOT).startsWith("windows")) {
            String local = environment.get("LOCALAPPDATA");
            return absolute(local) ? Paths.get(local) : Paths.get(userHome, "AppData", "Local");
        }
        String xdg = environment.get("XDG_CACHE_HOME");
        if (absolute(xdg)) {
            return Paths.get(xdg);
        }
        String home = environment.get("HOME");
        return Paths.get(absolute(home) ? home : userHome, ".cache");
    }

    private static boolean absolute(String path) {
        return path != null && !path.isEmpty() && Paths.get(path).isAbsolute();
    }

    private static boolean isPosix() {
        return FileSystems.getDefault().supportedFileAttributeViews().contains("posix");
    }

    private static byte[] readAll(InputStream in) throws IOException {
        ByteArrayOutputStream content = new ByteArrayOutputStream();
        byte[] chunk = new byte[65536];
        for (int n; (n = in.read(chunk)) > 0; ) {
            content.write(chunk, 0, n);
        }
        return content.toByteArray();
    }

    private static String hex(byte[] bytes) {
        StringBuilder text = new StringBuilder(2 * bytes.length);
        for (byte b : bytes) {
            text.append(Character.forDigit((b >> 4) & 0xf, 16)).append(Character.forDigit(b & 0xf, 16));
        }
        return text.toString();
    }

    private static MessageDigest sha256() {
        try {
            return MessageDigest.getInstance("SHA-256");
        } catch (NoSuchAlgorithmException e) {
            // Every Java platform must provide SHA-256.
            throw new IllegalStateException(e);
        }
    }

    private static UnsatisfiedLinkError failure(int step, String what, String file, String reason) {
        return new UnsatisfiedLinkError("HWAccess: step " + step + " (" + what + ") failed for " + file + ": " + reason);
    }
}
