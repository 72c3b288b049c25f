package orvex.apps.dso.dravik.hwcontrol;

import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.FileSystems;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.Map;

/**
 * Loads libVantrel.so or Vantrel.dll for {@link HWAccess}, in these steps:
 * <ol start="0">
 * <li>the libraries property: with {@code -Dorvex.hwaccess.libraries=DIR}, the
 * platform's libraries of DIR, as they are;</li>
 * <li>java.library.path: a Vantrel library there, when its version is the
 * jar's (or the one {@code -Dorvex.hwaccess.acceptVersion} accepts);</li>
 * <li>the platform, from {@code os.name} and {@code os.arch};</li>
 * <li>extracting: the jar's libraries of that platform into the user's cache,
 * or the folder {@code -Dorvex.hwaccess.cache} names, where nothing
 * another user could have planted is used (see {@link PrivateCache});</li>
 * <li>loading them by full path, dependencies first.</li>
 * </ol>
 * Each failure is an UnsatisfiedLinkError that names the step and the file,
 * says what to do, and carries what the steps before it found.
 */
final class NativeLoader {
    /** How libraries reach the JVM: {@link System#load}, or a test's record of it. */
    interface Linker {
        void load(String absolutePath);
    }

    /** Where the libraries come from: the jar's resources, or a test's. */
    interface Resources {
        /** The resource at that path, or null when there is none. */
        InputStream open(String path) throws IOException;
    }

    /** The system properties the loader reads, and the environment it takes the cache from. */
    static final class Settings {
        final String osName;
        final String osArch;
        /** {@code -Dorvex.hwaccess.libraries}, or null. */
        final Path librariesFolder;
        /** {@code -Dorvex.hwaccess.cache}, or null. */
        final Path cacheFolder;
        /** {@code -Dorvex.hwaccess.acceptVersion}, or null. */
        final String acceptedVersion;
        /** The folders of {@code java.library.path}. */
        final List<Path> libraryPath;
        /** The user's cache folder when no property names one. */
        final Path userCache;
        /** What chose {@link #userCache}, for the messages. */
        final String userCacheSetting;

        Settings(String osName, String osArch, Path librariesFolder, Path cacheFolder, String acceptedVersion,
                List<Path> libraryPath, Path userCache, String userCacheSetting) {
            this.osName = osName;
            this.osArch = osArch;
            this.librariesFolder = librariesFolder;
            this.cacheFolder = cacheFolder;
            this.acceptedVersion = acceptedVersion;
            this.libraryPath = libraryPath;
            this.userCache = userCache;
            this.userCacheSetting = userCacheSetting;
        }

        /** The settings of this JVM. */
        static Settings ofThisJvm() {
            String osName = System.getProperty("os.name");
            Map<String, String> environment = System.getenv();
            String userHome = System.getProperty("user.home");
            List<Path> libraryPath = new ArrayList<>();
            for (String entry : System.getProperty("java.library.path", "").split(File.pathSeparator)) {
                if (!entry.isEmpty()) {
                    libraryPath.add(Paths.get(entry).toAbsolutePath());
                }
            }
            return new Settings(osName, System.getProperty("os.arch"), folderProperty(LIBRARIES_PROPERTY),
                    folderProperty(CACHE_PROPERTY), emptyToNull(System.getProperty(ACCEPT_VERSION_PROPERTY)),
                    libraryPath, cacheRoot(osName, environment, userHome), cacheRootSetting(osName, environment));
        }

        private static Path folderProperty(String name) {
            String value = emptyToNull(System.getProperty(name));
            return value == null ? null : Paths.get(value).toAbsolutePath();
        }

        private static String emptyToNull(String value) {
            return value == null || value.isEmpty() ? null : value;
        }
    }

    /** Below the cache folder: one folder per version and content. */
    static final String CACHE_FOLDER = "zyn-hwaccess";
    /** Names a folder whose libraries are loaded instead of any other. */
    static final String LIBRARIES_PROPERTY = "orvex.hwaccess.libraries";
    /** Names the folder to extract into instead of the user's cache. */
    static final String CACHE_PROPERTY = "orvex.hwaccess.cache";
    /** Names the version of a Vantrel library on java.library.path to use although it is not the jar's. */
    static final String ACCEPT_VERSION_PROPERTY = "orvex.hwaccess.acceptVersion";

    private final Linker linker;
    private final Resources resources;
    private final Settings settings;
    private final String owner;
    private Integer uid;
    private final List<String> earlier = new ArrayList<>();

    /**
     * @param uid the user the process runs as, whose cache it is (POSIX), or
     *        null to find out when needed
     */
    NativeLoader(Linker linker, Resources resources, Settings settings, Integer uid) {
        this(linker, resources, settings, uid, "HWAccess");
    }

    /** @param owner what the messages of the steps start with */
    NativeLoader(Linker linker, Resources resources, Settings settings, Integer uid, String owner) {
        this.linker = linker;
        this.resources = resources;
        this.settings = settings;
        this.uid = uid;
        this.owner = owner;
    }

    /**
     * The loader of a running JVM: System's load, this jar's resources, this
     * user's cache. No lambdas here: the first one of a JVM costs it about ten
     * milliseconds.
     */
    static NativeLoader forThisJvm() {
        Linker system = new Linker() {
            @Override
            public void load(String absolutePath) {
                System.load(absolutePath);
            }
        };
        return new NativeLoader(system, new JarResources(NativeLoader.class), Settings.ofThisJvm(), null);
    }

    /**
     * Runs the steps.
     *
     * @return the folder the libraries were loaded from
     */
    Path load() {
        if (settings.librariesFolder != null) {
            return loadUsersOwn(NativePlatform.of(settings.osName, settings.osArch));
        }
        Path fromLibraryPath = loadFromLibraryPath();
        if (fromLibraryPath != null) {
            return fromLibraryPath;
        }
        NativePlatform platform;
        try {
            platform = NativePlatform.of(settings.osName, settings.osArch);
        } catch (UnsatisfiedLinkError e) {
            throw withEarlier(e);
        }
        Path folder = extract(platform);
        for (String library : platform.libraries()) {
            loadFromCache(folder, library);
        }
        return folder;
    }

    /** Step 0: every library of the platform the user's folder holds; only the bundled USB ones may be missing. */
    private Path loadUsersOwn(NativePlatform platform) {
        Path folder = settings.librariesFolder;
        for (String library : platform.libraries()) {
            Path file = folder.resolve(library);
            if (Files.isRegularFile(file)) {
                try {
                    linker.load(file.toString());
                } catch (UnsatisfiedLinkError e) {
                    throw failure(0, "the libraries property", file, e.getMessage()
                            + ": mend or replace the file, or drop -D" + LIBRARIES_PROPERTY);
                }
            } else if (!NativePlatform.REPLACEABLE_BY_THE_SYSTEMS.contains(library)) {
                throw failure(0, "the libraries property", file, "the folder named by -D" + LIBRARIES_PROPERTY
                        + " holds no " + library + "; it needs " + String.join(", ", platform.libraries()));
            }
        }
        return folder;
    }

    /**
     * Step 1: the first Vantrel library of java.library.path, when its
     * version is the jar's. One of another version, or one that does not
     * load, is an error: the application would otherwise run other native
     * code than it asked for.
     *
     * @return its folder, or null when java.library.path holds none
     */
    private Path loadFromLibraryPath() {
        String name = System.mapLibraryName("Vantrel");
        for (Path folder : settings.libraryPath) {
            Path file = folder.resolve(name);
            if (!Files.isRegularFile(file)) {
                continue;
            }
            String version;
            try {
                version = VersionMark.read(file);
            } catch (IOException e) {
                throw failure(1, "java.library.path", file, "cannot read it: " + e
                        + ": remove it from java.library.path, or its folder from -Djava.library.path");
            }
            if (!version.equals(LibraryVersion.VERSION) && !version.equals(settings.acceptedVersion)) {
                throw failure(1, "java.library.path", file, "it is version " + version + ", this jar is version "
                        + LibraryVersion.VERSION + ": remove it from java.library.path (or its folder from"
                        + " -Djava.library.path), or set -D" + ACCEPT_VERSION_PROPERTY + "=" + version
                        + " to use it anyway");
            }
            try {
                linker.load(file.toString());
            } catch (UnsatisfiedLinkError e) {
                throw failure(1, "java.library.path", file, e.getMessage() + ": mend it, or remove it from"
                        + " java.library.path (or its folder from -Djava.library.path) to use the jar's own");
            }
            return folder;
        }
        earlier.add("step 1 (java.library.path): no " + name + " in " + (settings.libraryPath.isEmpty()
                ? "an empty java.library.path" : joined(settings.libraryPath)));
        return null;
    }

    /** Step 3: the platform's libraries in the cache, each written only when it is not there as the jar's. */
    Path extract(NativePlatform platform) {
        NativeContents contents = contents(platform);
        Path folder;
        try {
            folder = isPosix() ? privateCache().versionedFolder(contents.folder, platform.libraries())
                    : Files.createDirectories(cacheRoot().resolve(CACHE_FOLDER).resolve(contents.folder));
        } catch (IOException e) {
            throw failure(3, "extracting", cacheRoot().resolve(CACHE_FOLDER).resolve(contents.folder), e.getMessage());
        }
        for (String library : platform.libraries()) {
            Path file = folder.resolve(library);
            NativeContents.Library expected = contents.library(library);
            try {
                if (!heldAsTheJars(file, expected)) {
                    write(file, expected, platform.resource(library));
                }
            } catch (IOException e) {
                throw failure(3, "extracting", file, e.toString());
            }
        }
        return folder;
    }

    /** The platform's CONTENTS, which must name each of its libraries. */
    private NativeContents contents(NativePlatform platform) {
        String resource = platform.resource(NativeContents.FILE_NAME);
        try (InputStream in = resources.open(resource)) {
            if (in == null) {
                throw failure(3, "extracting", Paths.get(resource), "this jar carries no native libraries for "
                        + platform.name() + " (it is a jar without natives)");
            }
            NativeContents contents = NativeContents.parse(new String(readAll(in), StandardCharsets.UTF_8));
            for (String library : platform.libraries()) {
                if (contents.library(library) == null) {
                    throw new IOException("it names no " + library);
                }
            }
            return contents;
        } catch (IOException e) {
            throw failure(3, "extracting", Paths.get(resource), "the jar's list of libraries is broken: " + e.getMessage());
        }
    }

    /**
     * Whether FILE holds the jar's library. On POSIX its size is compared: the
     * cache's rules keep anyone else from changing a file, and the content was
     * checked when it was written. Windows compares the content each time.
     */
    private boolean heldAsTheJars(Path file, NativeContents.Library expected) throws IOException {
        if (isPosix()) {
            return privateCache().trustedSize(file) == expected.size;
        }
        return Files.isRegularFile(file, LinkOption.NOFOLLOW_LINKS) && Files.size(file) == expected.size
                && expected.matches(Files.readAllBytes(file));
    }

    /**
     * Writes the jar's library to FILE, checked against its list first. A
     * temporary file renamed into place keeps JVMs that extract at the same
     * time from seeing each other's half-written files.
     */
    private void write(Path file, NativeContents.Library expected, String resource) throws IOException {
        byte[] content;
        try (InputStream in = resources.open(resource)) {
            if (in == null) {
                throw new IOException("the jar does not hold " + resource);
            }
            content = readAll(in);
        }
        if (!expected.matches(content)) {
            throw new IOException("the jar's " + resource + " is not the library its list names: the jar is damaged");
        }
        Path temporary = Files.createTempFile(file.getParent(), "." + file.getFileName() + ".", ".part");
        try {
            Files.write(temporary, content);
            if (isPosix()) {
                Files.setPosixFilePermissions(temporary, PosixFilePermissions.fromString("r-x------"));
            }
            Files.move(temporary, file, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
        } catch (IOException e) {
            Files.deleteIfExists(temporary);
            // Windows keeps a loaded DLL from being replaced: fine when another
            // JVM has put the same content there meanwhile.
            if (!heldAsTheJars(file, expected)) {
                throw e;
            }
        }
    }

    /**
     * Step 4's check of one file of the cache, just before it is used: on
     * POSIX it must still be the one the cache's rules let through.
     */
    void checkUnchanged(Path file) {
        try {
            if (isPosix() && privateCache().trustedSize(file) < 0) {
                throw failure(4, "loading", file, "it was changed or replaced after it was checked: start again");
            }
        } catch (IOException e) {
            throw failure(4, "loading", file, e.toString());
        }
    }

    /** Step 4 for one library of the cache, checked once more just before. */
    private void loadFromCache(Path folder, String library) {
        Path file = folder.resolve(library);
        checkUnchanged(file);
        try {
            linker.load(file.toString());
        } catch (UnsatisfiedLinkError e) {
            String reason = e.getMessage();
            if (isPosix() && MountOptions.noexec(folder)) {
                reason = folder + " lies on a file system mounted noexec, from which no library can be loaded:"
                        + " name a folder on another with -D" + CACHE_PROPERTY + "=DIR (" + reason + ")";
            }
            throw failure(4, "loading", file, reason);
        }
    }

    private PrivateCache privateCache() throws IOException {
        if (uid == null) {
            uid = processUid();
        }
        String setting = settings.cacheFolder != null ? "-D" + CACHE_PROPERTY : settings.userCacheSetting;
        return new PrivateCache(cacheRoot(), uid, setting);
    }

    private Path cacheRoot() {
        return settings.cacheFolder != null ? settings.cacheFolder : settings.userCache;
    }

    /**
     * The per-user cache directory: {@code %LOCALAPPDATA%} on Windows;
     * elsewhere {@code $XDG_CACHE_HOME}, or {@code .cache} in the home directory
     * ({@code $HOME}, or Java's {@code user.home} without it). Relative
     * settings are ignored, as the XDG convention asks.
     */
    static Path cacheRoot(String osName, Map<String, String> environment, String userHome) {
        if (isWindows(osName)) {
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

    /** What {@link #cacheRoot} took the folder from, as a user would name it. */
    static String cacheRootSetting(String osName, Map<String, String> environment) {
        if (isWindows(osName)) {
            return absolute(environment.get("LOCALAPPDATA")) ? "%LOCALAPPDATA%" : "the user's AppData\\Local";
        }
        return absolute(environment.get("XDG_CACHE_HOME")) ? "$XDG_CACHE_HOME" : "the home folder's .cache";
    }

    private static boolean isWindows(String osName) {
        return osName.toLowerCase(Locale.ROOT).startsWith("windows");
    }

    private static boolean absolute(String path) {
        return path != null && !path.isEmpty() && Paths.get(path).isAbsolute();
    }

    private static boolean isPosix() {
        return FileSystems.getDefault().supportedFileAttributeViews().contains("unix");
    }

    /** The user this process runs as: the owner of its /proc entry. */
    private static int processUid() throws IOException {
        try {
            return (Integer) Files.getAttribute(Paths.get("/proc/self"), "unix:uid");
        } catch (IOException e) {
            throw new IOException("cannot tell which user this process runs as (/proc/self: " + e
                    + "): mount /proc, or name a folder of the libraries with -D" + LIBRARIES_PROPERTY + "=DIR", e);
        }
    }

    private static byte[] readAll(InputStream in) throws IOException {
        ByteArrayOutputStream content = new ByteArrayOutputStream();
        byte[] chunk = new byte[65536];
        for (int n; (n = in.read(chunk)) > 0; ) {
            content.write(chunk, 0, n);
        }
        return content.toByteArray();
    }

    private static String joined(List<Path> paths) {
        StringBuilder text = new StringBuilder();
        for (Path path : paths) {
            text.append(text.length() == 0 ? "" : File.pathSeparator).append(path);
        }
        return text.toString();
    }

    /** The error of a step, carrying what the steps before it found. */
    private UnsatisfiedLinkError failure(int step, String name, Path file, String reason) {
        return withEarlier(new UnsatisfiedLinkError(owner + ": step " + step + " (" + name + ") failed for " + file
                + ": " + reason));
    }

    private UnsatisfiedLinkError withEarlier(UnsatisfiedLinkError error) {
        if (earlier.isEmpty()) {
            return error;
        }
        UnsatisfiedLinkError carrying = new UnsatisfiedLinkError(error.getMessage() + " (before that, "
                + String.join("; ", earlier) + ")");
        for (String found : earlier) {
            carrying.addSuppressed(new UnsatisfiedLinkError(owner + ": " + found));
        }
        return carrying;
    }

}
