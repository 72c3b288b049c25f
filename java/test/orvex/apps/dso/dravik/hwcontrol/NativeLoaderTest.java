package orvex.apps.dso.dravik.hwcontrol;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.nio.channels.FileChannel;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.GroupPrincipal;
import java.nio.file.attribute.PosixFileAttributeView;
import java.nio.file.attribute.PosixFilePermissions;
import java.security.MessageDigest;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.function.Consumer;
import java.util.stream.Stream;

import org.junit.jupiter.api.Assumptions;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/**
 * The loader with the platform, the properties and the jar injected and
 * System.load recorded: which platform it picks, what it extracts where and
 * when it makes that again, the order it loads in, and what each failure
 * says.
 */
class NativeLoaderTest {
    @TempDir
    Path temporary;
    Path cache;
    Path libraryPath;
    int uid;

    @BeforeEach
    void folders() throws IOException {
        cache = Files.createDirectory(temporary.resolve("cache"));
        libraryPath = Files.createDirectory(temporary.resolve("library-path"));
        uid = (Integer) Files.getAttribute(cache, "unix:uid");
    }

    /** Records the loads; a library whose path ends in one of {@code refused} does not load. */
    static class RecordingLinker implements NativeLoader.Linker {
        final List<String> loads = new ArrayList<>();
        final List<String> refused = new ArrayList<>();

        @Override
        public void load(String absolutePath) {
            loads.add(absolutePath);
            for (String name : refused) {
                if (absolutePath.endsWith("/" + name)) {
                    throw new UnsatisfiedLinkError(absolutePath + ": wrong ELF class");
                }
            }
        }
    }

    /** A jar whose every library holds its own resource path as content, with the list the build writes. */
    static final class FakeJar implements NativeLoader.Resources {
        final Map<String, byte[]> entries = new HashMap<>();

        FakeJar() {
            for (String platform : new String[] {"linux-x86_64", "windows-x86_64", "windows-x86"}) {
                List<String> libraries = librariesOf(platform);
                StringBuilder lines = new StringBuilder();
                for (String library : libraries) {
                    byte[] content = (NativePlatform.RESOURCE_ROOT + platform + "/" + library)
                            .getBytes(StandardCharsets.UTF_8);
                    entries.put(NativePlatform.RESOURCE_ROOT + platform + "/" + library, content);
                    lines.append("library ").append(library).append(' ').append(content.length).append(' ')
                            .append(sha256(content)).append('\n');
                }
                String folder = LibraryVersion.VERSION + "-" + sha256(lines.toString().getBytes(StandardCharsets.UTF_8))
                        .substring(0, 16);
                entries.put(NativePlatform.RESOURCE_ROOT + platform + "/" + NativeContents.FILE_NAME,
                        ("folder " + folder + "\n" + lines).getBytes(StandardCharsets.UTF_8));
            }
        }

        @Override
        public ByteArrayInputStream open(String path) {
            byte[] content = entries.get(path);
            return content == null ? null : new ByteArrayInputStream(content);
        }
    }

    static List<String> librariesOf(String platform) {
        return platform.startsWith("linux") ? NativePlatform.of("Linux", "amd64").libraries()
                : NativePlatform.of("Windows 10", platform.endsWith("x86") ? "x86" : "amd64").libraries();
    }

    static String sha256(byte[] content) {
        try {
            StringBuilder hex = new StringBuilder();
            for (byte b : MessageDigest.getInstance("SHA-256").digest(content)) {
                hex.append(String.format("%02x", b));
            }
            return hex.toString();
        } catch (java.security.NoSuchAlgorithmException e) {
            throw new IllegalStateException(e);
        }
    }

    /** Settings for an OS, with the test's folders; CHANGE adjusts them. */
    NativeLoader.Settings settings(String osName, String osArch, Consumer<Map<String, Object>> change) {
        Map<String, Object> values = new HashMap<>();
        values.put("libraries", null);
        values.put("cache", null);
        values.put("accept", null);
        change.accept(values);
        List<Path> path = new ArrayList<>();
        path.add(libraryPath);
        return new NativeLoader.Settings(osName, osArch, (Path) values.get("libraries"), (Path) values.get("cache"),
                (String) values.get("accept"), path, cache, "the test's cache");
    }

    Path load(RecordingLinker linker, NativeLoader.Resources jar, NativeLoader.Settings settings) {
        return new NativeLoader(linker, jar, settings, uid).load();
    }

    Path loadLinux(RecordingLinker linker) {
        return load(linker, new FakeJar(), settings("Linux", "amd64", values -> { }));
    }

    /** A library file that names VERSION as its mark, amid other bytes. */
    static void writeVantrel(Path file, String version) throws IOException {
        byte[] filler = new byte[70000];
        byte[] mark = (VersionMark.PREFIX + version + "\0").getBytes(StandardCharsets.US_ASCII);
        byte[] content = new byte[filler.length + mark.length + 10];
        System.arraycopy(mark, 0, content, filler.length, mark.length);
        Files.write(file, content);
    }

    @ParameterizedTest
    @CsvSource({
        "Windows 10, x86, windows-x86, Zynlink.dll Vantrel.dll",
        "Windows 11, amd64, windows-x86_64, Zynlink.dll Vantrel.dll",
        "Linux, amd64, linux-x86_64, libusb-1.0.so.0 libftdi1.so.2 libftd2xx.so libZynlink.so libVantrel.so",
    })
    void picksThePlatformAndLoadsDependenciesFirstByFullPath(String osName, String osArch, String platform,
            String order) throws IOException {
        RecordingLinker linker = new RecordingLinker();
        Path folder = load(linker, new FakeJar(), settings(osName, osArch, values -> { }));

        assertEquals(cache.resolve(NativeLoader.CACHE_FOLDER), folder.getParent());
        assertTrue(folder.getFileName().toString().matches(LibraryVersion.VERSION + "-[0-9a-f]{16}"), folder.toString());
        List<String> expected = new ArrayList<>();
        for (String library : order.split(" ")) {
            Path file = folder.resolve(library);
            expected.add(file.toString());
            assertEquals(NativePlatform.RESOURCE_ROOT + platform + "/" + library,
                    new String(Files.readAllBytes(file), StandardCharsets.UTF_8));
            assertEquals(PosixFilePermissions.fromString("r-x------"), Files.getPosixFilePermissions(file));
        }
        assertEquals(expected, linker.loads);
        assertEquals(PosixFilePermissions.fromString("rwx------"), Files.getPosixFilePermissions(folder));
        assertEquals(PosixFilePermissions.fromString("rwx------"), Files.getPosixFilePermissions(folder.getParent()));
    }

    @Test
    void aLibraryOfThisVersionOnTheLibraryPathWinsAndNothingIsExtracted() throws IOException {
        writeVantrel(libraryPath.resolve("libVantrel.so"), LibraryVersion.VERSION);
        RecordingLinker linker = new RecordingLinker();
        assertEquals(libraryPath, loadLinux(linker));
        assertEquals(List.of(libraryPath.resolve("libVantrel.so").toString()), linker.loads);
        assertEquals(0, cache.toFile().list().length, "nothing extracted");
    }

    @Test
    void aLibraryOfAnotherVersionOnTheLibraryPathIsRefusedUnlessAccepted() throws IOException {
        Path stale = libraryPath.resolve("libVantrel.so");
        writeVantrel(stale, "0.9.1");
        UnsatisfiedLinkError refused = assertThrows(UnsatisfiedLinkError.class, () -> loadLinux(new RecordingLinker()));
        assertEquals("HWAccess: step 1 (java.library.path) failed for " + stale + ": it is version 0.9.1, this jar is"
                + " version " + LibraryVersion.VERSION + ": remove it from java.library.path (or its folder from"
                + " -Djava.library.path), or set -Dorvex.hwaccess.acceptVersion=0.9.1 to use it anyway",
                refused.getMessage());

        Files.write(stale, new byte[100]);
        assertTrue(assertThrows(UnsatisfiedLinkError.class, () -> loadLinux(new RecordingLinker())).getMessage()
                .contains("it is version none, "), "a library without a mark is of no version");

        writeVantrel(stale, "0.9.1");
        RecordingLinker linker = new RecordingLinker();
        assertEquals(libraryPath, load(linker, new FakeJar(),
                settings("Linux", "amd64", values -> values.put("accept", "0.9.1"))));
        assertEquals(List.of(stale.toString()), linker.loads);
    }

    @Test
    void aLibraryOnTheLibraryPathThatDoesNotLoadIsAnErrorNotPassedOver() throws IOException {
        writeVantrel(libraryPath.resolve("libVantrel.so"), LibraryVersion.VERSION);
        RecordingLinker linker = new RecordingLinker();
        linker.refused.add("libVantrel.so");
        UnsatisfiedLinkError broken = assertThrows(UnsatisfiedLinkError.class, () -> loadLinux(linker));
        assertTrue(broken.getMessage().startsWith("HWAccess: step 1 (java.library.path) failed for "
                + libraryPath.resolve("libVantrel.so") + ": "), broken.getMessage());
        assertTrue(broken.getMessage().endsWith(": wrong ELF class: mend it, or remove it from java.library.path (or"
                + " its folder from -Djava.library.path) to use the jar's own"), broken.getMessage());
        assertEquals(0, cache.toFile().list().length, "the jar's copy was not taken instead");
    }

    @Test
    void aFailureCarriesWhatTheStepsBeforeFound() {
        RecordingLinker linker = new RecordingLinker();
        linker.refused.add("libftdi1.so.2");
        UnsatisfiedLinkError error = assertThrows(UnsatisfiedLinkError.class, () -> loadLinux(linker));
        String before = "step 1 (java.library.path): no libVantrel.so in " + libraryPath;
        assertTrue(error.getMessage().startsWith("HWAccess: step 4 (loading) failed for " + cache), error.getMessage());
        assertTrue(error.getMessage().endsWith("/libftdi1.so.2: wrong ELF class (before that, " + before + ")"),
                error.getMessage());
        assertEquals(1, error.getSuppressed().length);
        assertEquals("HWAccess: " + before, error.getSuppressed()[0].getMessage());

        UnsatisfiedLinkError platform = assertThrows(UnsatisfiedLinkError.class,
                () -> load(new RecordingLinker(), new FakeJar(), settings("Mac OS X", "aarch64", values -> { })));
        assertTrue(platform.getMessage().contains("step 2 (choosing the platform)"), platform.getMessage());
        assertEquals("HWAccess: " + before, platform.getSuppressed()[0].getMessage());
    }

    @ParameterizedTest
    @CsvSource({"Linux, x86, linux-x86", "Mac OS X, aarch64, macosx-aarch64", "Windows 11, aarch64, windows-aarch64"})
    void aPlatformNotCarriedIsNamedWithTheCarriedOnes(String osName, String osArch, String platform) {
        UnsatisfiedLinkError error = assertThrows(UnsatisfiedLinkError.class,
                () -> load(new RecordingLinker(), new FakeJar(), settings(osName, osArch, values -> { })));
        assertTrue(error.getMessage().contains(" " + platform + " "), error.getMessage());
        assertTrue(error.getMessage().contains("it carries linux-x86_64, windows-x86_64, windows-x86"),
                error.getMessage());
    }

    @Test
    void aCachedFileIsReusedWhileItIsTheJarsAndTheUsersOwn() throws IOException {
        Path folder = loadLinux(new RecordingLinker());
        Path driver = folder.resolve("libZynlink.so");
        Object driverFile = Files.getAttribute(driver, "unix:ino");

        assertEquals(folder, loadLinux(new RecordingLinker()));
        assertEquals(driverFile, Files.getAttribute(driver, "unix:ino"), "a good file is kept");

        byte[] original = Files.readAllBytes(driver);
        Files.setPosixFilePermissions(driver, PosixFilePermissions.fromString("rw-------"));
        Files.write(driver, "corrupted".getBytes(StandardCharsets.UTF_8));
        assertEquals(folder, loadLinux(new RecordingLinker()));
        assertArrayEquals(original, Files.readAllBytes(driver), "a file of another size is written again");
        try (Stream<Path> names = Files.list(folder)) {
            assertEquals(5, names.count(), "no temporary file is left behind");
        }
    }

    /** What another user or a careless chmod leaves, each of which makes the loader start afresh. */
    @ParameterizedTest
    @CsvSource({
        "a folder that others may write, folder-mode",
        "a library that others may write, file-mode",
        "a library with a second link, hard-link",
        "an entry that is none of ours, foreign-entry",
        "a link in place of the folder, folder-link",
    })
    void whatOthersCouldHaveChangedIsMadeAgainNotReused(String what, String change) throws IOException {
        Path folder = loadLinux(new RecordingLinker());
        Path library = folder.resolve("libftd2xx.so");
        Path elsewhere = Files.createDirectory(temporary.resolve("elsewhere"));
        switch (change) {
            case "folder-mode":
                Files.setPosixFilePermissions(folder, PosixFilePermissions.fromString("rwxrwxrwx"));
                break;
            case "file-mode":
                Files.setPosixFilePermissions(library, PosixFilePermissions.fromString("rwxrwxrwx"));
                break;
            case "hard-link":
                Files.createLink(elsewhere.resolve("kept"), library);
                break;
            case "foreign-entry":
                Files.write(folder.resolve("libudev.so.1"), new byte[] {1});
                break;
            default:
                Path moved = Files.move(folder, elsewhere.resolve("moved"));
                Files.createSymbolicLink(folder, moved);
                break;
        }
        // Held open, as another user's descriptor would be: its file cannot
        // give its number to the new one.
        try (FileChannel held = FileChannel.open(library, StandardOpenOption.READ)) {
            Object before = Files.getAttribute(library, "unix:ino");
            RecordingLinker linker = new RecordingLinker();
            assertEquals(folder, loadLinux(linker), what);
            assertNotEquals(before, Files.getAttribute(library, "unix:ino"), what + ": the library is a new file");
            assertEquals(5, linker.loads.size(), what);
            assertTrue(held.size() > 0, what + ": the old file lives on where it was moved");
        }
        assertFalse(Files.isSymbolicLink(folder), what);
        assertFalse(Files.exists(folder.resolve("libudev.so.1")), what);
        assertEquals(PosixFilePermissions.fromString("rwx------"), Files.getPosixFilePermissions(folder), what);
        try (Stream<Path> names = Files.list(folder.getParent())) {
            assertEquals(1, names.count(), what + ": what was moved aside is deleted");
        }
    }

    @Test
    void aCacheFolderThatOthersMayWriteIsRefusedWithWhatToDo() throws IOException {
        Files.setPosixFilePermissions(cache, PosixFilePermissions.fromString("rwxrwxrwx"));
        UnsatisfiedLinkError refused = assertThrows(UnsatisfiedLinkError.class, () -> loadLinux(new RecordingLinker()));
        assertTrue(refused.getMessage().startsWith("HWAccess: step 3 (extracting) failed for "
                + cache.resolve(NativeLoader.CACHE_FOLDER)), refused.getMessage());
        assertTrue(refused.getMessage().contains(cache.toRealPath() + " (the test's cache) may be written by others"
                + " (mode 777), so what lies in it cannot be trusted: make it writable by you alone (chmod go-w "
                + cache.toRealPath() + "), or choose another folder with -Dorvex.hwaccess.cache=DIR"),
                refused.getMessage());
        assertFalse(Files.exists(cache.resolve(NativeLoader.CACHE_FOLDER)), "nothing put there");
    }

    @Test
    void aCacheRootThatOnlyTheUsersOwnGroupMayWriteIsTaken() throws IOException {
        String user = System.getProperty("user.name");
        GroupPrincipal own = cache.getFileSystem().getUserPrincipalLookupService().lookupPrincipalByGroupName(user);
        Files.getFileAttributeView(cache, PosixFileAttributeView.class).setGroup(own);
        Files.setPosixFilePermissions(cache, PosixFilePermissions.fromString("rwxrwxr-x"));
        assertEquals(cache.resolve(NativeLoader.CACHE_FOLDER), loadLinux(new RecordingLinker()).getParent(),
                "a group named after the user is the user's own");

        // Handing a folder to another group takes root, or a second group.
        Assumptions.assumeTrue("root".equals(user), "not root: no other group to hand the folder to");
        GroupPrincipal other = cache.getFileSystem().getUserPrincipalLookupService().lookupPrincipalByGroupName("nogroup");
        Files.getFileAttributeView(cache, PosixFileAttributeView.class).setGroup(other);
        UnsatisfiedLinkError refused = assertThrows(UnsatisfiedLinkError.class, () -> loadLinux(new RecordingLinker()));
        assertTrue(refused.getMessage().contains("may be written by others (mode 775)"), refused.getMessage());
    }

    @Test
    void theCachePropertyChoosesTheFolderWithTheSameChecks() throws IOException {
        Path chosen = temporary.resolve("chosen").resolve("deeper");
        Path folder = load(new RecordingLinker(), new FakeJar(),
                settings("Linux", "amd64", values -> values.put("cache", chosen)));
        assertEquals(chosen.resolve(NativeLoader.CACHE_FOLDER), folder.getParent());
        assertEquals(0, cache.toFile().list().length);

        Files.setPosixFilePermissions(chosen, PosixFilePermissions.fromString("rwxrwxrwx"));
        UnsatisfiedLinkError refused = assertThrows(UnsatisfiedLinkError.class, () -> load(new RecordingLinker(),
                new FakeJar(), settings("Linux", "amd64", values -> values.put("cache", chosen))));
        assertTrue(refused.getMessage().contains("(-Dorvex.hwaccess.cache) may be written by others (mode 777)"),
                refused.getMessage());
    }

    @Test
    void aDamagedJarIsNamedSo() {
        FakeJar jar = new FakeJar();
        jar.entries.put(NativePlatform.RESOURCE_ROOT + "linux-x86_64/libZynlink.so",
                "other bytes".getBytes(StandardCharsets.UTF_8));
        UnsatisfiedLinkError damaged = assertThrows(UnsatisfiedLinkError.class,
                () -> load(new RecordingLinker(), jar, settings("Linux", "amd64", values -> { })));
        assertTrue(damaged.getMessage().contains("/libZynlink.so: java.io.IOException: the jar's "
                + NativePlatform.RESOURCE_ROOT + "linux-x86_64/libZynlink.so is not the library its list names:"
                + " the jar is damaged"), damaged.getMessage());

        jar.entries.remove(NativePlatform.RESOURCE_ROOT + "linux-x86_64/" + NativeContents.FILE_NAME);
        UnsatisfiedLinkError bare = assertThrows(UnsatisfiedLinkError.class,
                () -> load(new RecordingLinker(), jar, settings("Linux", "amd64", values -> { })));
        assertTrue(bare.getMessage().contains("this jar carries no native libraries for linux-x86_64"),
                bare.getMessage());
    }

    @Test
    void aFolderOfTheUsersOwnIsLoadedAsItIsInsteadOfTheJarsOrTheLibraryPath() throws IOException {
        Path own = Files.createDirectory(temporary.resolve("own"));
        for (String library : List.of("libusb-1.0.so.0", "libftd2xx.so", "libZynlink.so", "libVantrel.so")) {
            Files.write(own.resolve(library), ("the user's " + library).getBytes(StandardCharsets.UTF_8));
        }
        writeVantrel(libraryPath.resolve("libVantrel.so"), LibraryVersion.VERSION);
        RecordingLinker linker = new RecordingLinker();
        assertEquals(own, load(linker, new FakeJar(), settings("Linux", "amd64", values -> values.put("libraries", own))));
        assertEquals(List.of(own.resolve("libusb-1.0.so.0").toString(), own.resolve("libftd2xx.so").toString(),
                own.resolve("libZynlink.so").toString(), own.resolve("libVantrel.so").toString()), linker.loads,
                "libftdi1.so.2, which the folder lacks, is left to the system");
        assertEquals(0, cache.toFile().list().length, "nothing extracted");

        Files.delete(own.resolve("libZynlink.so"));
        UnsatisfiedLinkError missing = assertThrows(UnsatisfiedLinkError.class, () -> load(new RecordingLinker(),
                new FakeJar(), settings("Linux", "amd64", values -> values.put("libraries", own))));
        assertEquals("HWAccess: step 0 (the libraries property) failed for " + own.resolve("libZynlink.so") + ": the"
                + " folder named by -Dorvex.hwaccess.libraries holds no libZynlink.so; it needs libusb-1.0.so.0,"
                + " libftdi1.so.2, libftd2xx.so, libZynlink.so, libVantrel.so", missing.getMessage());
    }

    @Test
    void aNoexecMountIsToldFromTheMountTable() {
        List<String> mounts = List.of(
                "22 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw",
                "40 22 0:35 / /home rw,nosuid,nodev,noexec,relatime shared:20 - ext4 /dev/vdb rw",
                "41 40 0:36 / /home/ann/with\\040space rw,relatime shared:21 - tmpfs tmpfs rw");
        assertTrue(MountOptions.noexec(Path.of("/home/ann/.cache/zyn-hwaccess"), mounts));
        assertFalse(MountOptions.noexec(Path.of("/home/ann/with space/cache"), mounts), "the deeper mount decides");
        assertFalse(MountOptions.noexec(Path.of("/homes/x"), mounts), "/homes is not below /home");
        assertFalse(MountOptions.noexec(Path.of("/tmp"), mounts));
    }

    @ParameterizedTest
    @CsvSource(value = {
        "Linux, XDG_CACHE_HOME=/x/cache HOME=/h, /u, /x/cache",
        "Linux, XDG_CACHE_HOME=relative HOME=/h, /u, /h/.cache",
        "Linux, HOME=/h, /u, /h/.cache",
        "Linux, HOME=, /u, /u/.cache",
        "Windows 10, LOCALAPPDATA=/w/local HOME=/h, /u, /w/local",
        "Windows 10, HOME=/h, /u, /u/AppData/Local",
    })
    void theCacheIsTheUsersOwn(String osName, String environment, String userHome, String expected) {
        Map<String, String> variables = new HashMap<>();
        for (String setting : environment.split(" ")) {
            String[] pair = setting.split("=", 2);
            variables.put(pair[0], pair[1]);
        }
        assertEquals(Path.of(expected), NativeLoader.cacheRoot(osName, variables, userHome));
    }

    @Test
    void theVersionMarkIsFoundAnywhereInTheFile() throws IOException {
        Path file = temporary.resolve("library");
        byte[] mark = (VersionMark.PREFIX + "2.5.0-rc1\0").getBytes(StandardCharsets.US_ASCII);
        for (int at : new int[] {0, 620, 65536 - 10, 65536 - mark.length, 200000}) {
            byte[] content = new byte[at + mark.length + 5];
            System.arraycopy(mark, 0, content, at, mark.length);
            Files.write(file, content);
            assertEquals("2.5.0-rc1", VersionMark.read(file), "a mark at " + at);
        }
        Files.write(file, new byte[10]);
        assertEquals(VersionMark.NONE, VersionMark.read(file));
    }
}
