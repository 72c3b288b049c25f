package orvex.apps.dso.dravik.hwcontrol;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;

import org.junit.jupiter.api.Assumptions;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/**
 * The loader with the platform injected and System's calls recorded: which
 * platform it picks, what it extracts where, and the order it loads in.
 */
class NativeLoaderTest {
    @TempDir
    Path cache;

    /** Records the calls; the application's own library is "found" only when asked. */
    static class RecordingLinker implements NativeLoader.Linker {
        final List<String> calls = new ArrayList<>();
        final boolean onLibraryPath;

        RecordingLinker(boolean onLibraryPath) {
            this.onLibraryPath = onLibraryPath;
        }

        @Override
        public void loadLibrary(String name) {
            calls.add("loadLibrary " + name);
            if (!onLibraryPath) {
                throw new UnsatisfiedLinkError("no " + name + " in java.library.path");
            }
        }

        @Override
        public void load(String absolutePath) {
            calls.add("load " + absolutePath);
        }
    }

    /** A jar whose every library holds its own resource path as content. */
    static NativeLoader.Resources jarHoldingAll() {
        return path -> path.startsWith(NativePlatform.RESOURCE_ROOT)
                ? new ByteArrayInputStream(path.getBytes(StandardCharsets.UTF_8))
                : null;
    }

    @ParameterizedTest
    @CsvSource({
        "Windows 10, x86, windows-x86, Zynlink.dll Vantrel.dll",
        "Windows 11, amd64, windows-x86_64, Zynlink.dll Vantrel.dll",
        "Windows Server 2019, x86_64, windows-x86_64, Zynlink.dll Vantrel.dll",
        "Linux, amd64, linux-x86_64, libusb-1.0.so.0 libftdi1.so.2 libftd2xx.so libZynlink.so libVantrel.so",
    })
    void picksThePlatformAndLoadsDependenciesFirstByFullPath(String osName, String osArch, String platform,
            String order) throws IOException {
        RecordingLinker linker = new RecordingLinker(false);
        Path folder = new NativeLoader(linker, jarHoldingAll(), cache, null).load(osName, osArch);

        assertEquals(cache.resolve(NativeLoader.CACHE_FOLDER), folder.getParent());
        assertTrue(folder.getFileName().toString().startsWith(LibraryVersion.VERSION + "-"), folder.toString());
        List<String> expected = new ArrayList<>(List.of("loadLibrary Vantrel"));
        for (String library : order.split(" ")) {
            Path file = folder.resolve(library);
            expected.add("load " + file);
            assertEquals(NativePlatform.RESOURCE_ROOT + platform + "/" + library,
                    Files.readString(file, StandardCharsets.UTF_8));
        }
        assertEquals(expected, linker.calls);
        assertEquals(PosixFilePermissions.fromString("rwx------"), Files.getPosixFilePermissions(folder));
        assertEquals(PosixFilePermissions.fromString("rwx------"), Files.getPosixFilePermissions(folder.getParent()));
    }

    @Test
    void theApplicationsOwnLibraryWins() {
        RecordingLinker linker = new RecordingLinker(true);
        assertNull(new NativeLoader(linker, jarHoldingAll(), cache, null).load("Linux", "amd64"));
        assertEquals(List.of("loadLibrary Vantrel"), linker.calls);
        assertEquals(0, cache.toFile().list().length, "nothing extracted");
    }

    @Test
    void aFolderOfTheUsersOwnIsLoadedAsItIsInsteadOfTheJarsOrTheLibraryPath(@TempDir Path own) throws IOException {
        for (String library : List.of("libusb-1.0.so.0", "libftd2xx.so", "libZynlink.so", "libVantrel.so")) {
            Files.writeString(own.resolve(library), "the user's " + library);
        }
        RecordingLinker linker = new RecordingLinker(true);
        assertEquals(own, new NativeLoader(linker, jarHoldingAll(), cache, own).load("Linux", "amd64"));
        assertEquals(List.of("load " + own.resolve("libusb-1.0.so.0"), "load " + own.resolve("libftd2xx.so"),
                "load " + own.resolve("libZynlink.so"), "load " + own.resolve("libVantrel.so")), linker.calls,
                "libftdi1.so.2, which the folder lacks, is left to the system");
        assertEquals(0, cache.toFile().list().length, "nothing extracted");

        Files.delete(own.resolve("libZynlink.so"));
        UnsatisfiedLinkError missing = assertThrows(UnsatisfiedLinkError.class,
                () -> new NativeLoader(new RecordingLinker(false), jarHoldingAll(), cache, own).load("Linux", "amd64"));
        assertEquals("HWAccess: step 4 (loading) failed for " + own.resolve("libZynlink.so") + ": the folder named by"
                + " -Dorvex.hwaccess.libraries holds no libZynlink.so; it needs libusb-1.0.so.0, libftdi1.so.2,"
                + " libftd2xx.so, libZynlink.so, libVantrel.so", missing.getMessage());
    }

    @ParameterizedTest
    @CsvSource({"Linux, x86, linux-x86", "Mac OS X, aarch64, macosx-aarch64", "Windows 11, aarch64, windows-aarch64"})
    void aPlatformNotCarriedIsNamedWithTheCarriedOnes(String osName, String osArch, String platform) {
        UnsatisfiedLinkError error = assertThrows(UnsatisfiedLinkError.class,
                () -> new NativeLoader(new RecordingLinker(false), jarHoldingAll(), cache, null).load(osName, osArch));
        assertTrue(error.getMessage().contains("step 2"), error.getMessage());
        assertTrue(error.getMessage().contains(" " + platform + " "), error.getMessage());
        assertTrue(error.getMessage().endsWith("it carries linux-x86_64, windows-x86_64, windows-x86"),
                error.getMessage());
    }

    @Test
    void aCachedFileIsReusedOnlyWhileItMatches() throws IOException {
        Path folder = new NativeLoader(new RecordingLinker(false), jarHoldingAll(), cache, null).load("Linux", "amd64");
        Path driver = folder.resolve("libZynlink.so");
        Path standIn = folder.resolve("libftd2xx.so");
        byte[] original = Files.readAllBytes(driver);
        long standInWritten = Files.getLastModifiedTime(standIn).toMillis();
        Files.writeString(driver, "corrupted");
        Files.setLastModifiedTime(standIn, java.nio.file.attribute.FileTime.fromMillis(standInWritten - 60_000));

        assertEquals(folder, new NativeLoader(new RecordingLinker(false), jarHoldingAll(), cache, null).load("Linux", "amd64"));
        assertArrayEquals(original, Files.readAllBytes(driver), "the corrupted file is written again");
        assertEquals(standInWritten - 60_000, Files.getLastModifiedTime(standIn).toMillis(), "a good file is kept");
        try (var names = Files.list(folder)) {
            assertEquals(5, names.count(), "no temporary file is left behind");
        }
    }

    @Test
    void failuresNameTheStepAndTheFile() throws IOException {
        NativeLoader.Resources withoutDriver = path -> path.endsWith("/libZynlink.so") ? null
                : jarHoldingAll().open(path);
        UnsatisfiedLinkError missing = assertThrows(UnsatisfiedLinkError.class,
                () -> new NativeLoader(new RecordingLinker(false), withoutDriver, cache, null).load("Linux", "amd64"));
        assertEquals("HWAccess: step 3 (extracting) failed for " + NativePlatform.RESOURCE_ROOT
                + "linux-x86_64/libZynlink.so: the jar does not hold it", missing.getMessage());

        NativeLoader.Linker refusing = new RecordingLinker(false) {
            @Override
            public void load(String absolutePath) {
                throw new UnsatisfiedLinkError("wrong ELF class");
            }
        };
        UnsatisfiedLinkError unloadable = assertThrows(UnsatisfiedLinkError.class,
                () -> new NativeLoader(refusing, jarHoldingAll(), cache, null).load("Linux", "amd64"));
        assertTrue(unloadable.getMessage().startsWith("HWAccess: step 4 (loading) failed for " + cache), unloadable.getMessage());
        assertTrue(unloadable.getMessage().endsWith("/libusb-1.0.so.0: wrong ELF class"), unloadable.getMessage());

        Path foreign = Files.createDirectories(cache.resolve("shared"));
        Files.setPosixFilePermissions(foreign, PosixFilePermissions.fromString("rwxrwxrwx"));
        Path cacheFile = Files.writeString(foreign.resolve(NativeLoader.CACHE_FOLDER), "not a folder");
        UnsatisfiedLinkError blocked = assertThrows(UnsatisfiedLinkError.class,
                () -> new NativeLoader(new RecordingLinker(false), jarHoldingAll(), foreign, null).load("Linux", "amd64"));
        assertEquals("HWAccess: step 3 (creating the cache folder) failed for " + cacheFile.resolve(
                folderName(blocked)) + ": java.io.IOException: " + cacheFile + " is not a folder", blocked.getMessage());
    }

    @Test
    void aCacheFolderOfAnotherUserOrALinkIsRefused() throws IOException {
        Path link = Files.createDirectories(cache.resolve("link"));
        Files.createSymbolicLink(link.resolve(NativeLoader.CACHE_FOLDER), Files.createDirectory(cache.resolve("elsewhere")));
        UnsatisfiedLinkError linked = assertThrows(UnsatisfiedLinkError.class,
                () -> new NativeLoader(new RecordingLinker(false), jarHoldingAll(), link, null).load("Linux", "amd64"));
        assertTrue(linked.getMessage().endsWith(link.resolve(NativeLoader.CACHE_FOLDER) + " is a symbolic link"),
                linked.getMessage());
        assertEquals(0, cache.resolve("elsewhere").toFile().list().length, "nothing put where the link leads");

        // Handing a folder to another user takes root.
        Assumptions.assumeTrue("root".equals(System.getProperty("user.name")), "not root: no folder of another user");
        Path foreign = Files.createDirectories(cache.resolve("foreign").resolve(NativeLoader.CACHE_FOLDER));
        Files.setOwner(foreign, foreign.getFileSystem().getUserPrincipalLookupService().lookupPrincipalByName("nobody"));
        UnsatisfiedLinkError owned = assertThrows(UnsatisfiedLinkError.class,
                () -> new NativeLoader(new RecordingLinker(false), jarHoldingAll(), foreign.getParent(), null)
                        .load("Linux", "amd64"));
        assertTrue(owned.getMessage().endsWith(foreign + " belongs to nobody, not to root"), owned.getMessage());
    }

    /** The VERSION-HASH folder a failure message names. */
    private static String folderName(UnsatisfiedLinkError error) {
        String message = error.getMessage();
        int start = message.indexOf(LibraryVersion.VERSION + "-");
        return message.substring(start, message.indexOf(':', start));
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
        Map<String, String> variables = new java.util.HashMap<>();
        for (String setting : environment.split(" ")) {
            String[] pair = setting.split("=", 2);
            variables.put(pair[0], pair[1]);
        }
        assertEquals(Path.of(expected), NativeLoader.cacheRoot(osName, variables, userHome));
    }
}
