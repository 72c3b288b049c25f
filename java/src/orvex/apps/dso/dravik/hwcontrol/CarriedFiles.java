package orvex.apps.dso.dravik.hwcontrol;

import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;

/**
 * Internal: not part of the API of HWAccess, and it may change in any release.
 * It serves the jars that come with this one, the test kit
 * ({@code hwaccess-testkit}), so that the files they carry are extracted by the
 * same loader and with the same checks as the native libraries of HWAccess:
 * into the same cache ({@code zyn-hwaccess/FOLDER} below the user's cache, or
 * below {@code -Dorvex.hwaccess.cache}), each file checked against the size
 * and SHA-256 that the jar's {@code CONTENTS} list gives before it is written,
 * and on Linux used only while the cache's rules hold for it (see
 * {@link HWAccess}).
 *
 * <p>Such a jar holds, below a resource folder of its own, one folder per
 * platform ({@code linux-x86_64}, {@code windows-x86_64}, ...) with its files
 * and its {@code CONTENTS} list, as the build writes them.
 */
public final class CarriedFiles {
    private final NativeLoader loader;
    private final String platform;
    private final Path folder;

    private CarriedFiles(NativeLoader loader, String platform, Path folder) {
        this.loader = loader;
        this.platform = platform;
        this.folder = folder;
    }

    /**
     * Extracts the files that the jar of {@code carrier} holds for this JVM's
     * platform, each written only when the cache does not hold it as the jar's.
     *
     * @param carrier a class of the jar that carries the files
     * @param owner names the carrier at the start of every message
     * @param resourceRoot the jar's folder of the platform folders, such as
     *        {@code "/orvex/apps/dso/dravik/testkit/native/"}
     * @param platforms each platform's folder name with its files, in the order
     *        its {@code CONTENTS} lists them
     * @return the extracted files
     * @throws UnsatisfiedLinkError when the jar carries nothing for this
     *         platform or a file cannot be extracted; the message names the step
     *         and the file and says what to do, as the loader of HWAccess does
     */
    public static CarriedFiles extract(Class<?> carrier, String owner, String resourceRoot,
            Map<String, List<String>> platforms) {
        List<NativePlatform> carried = new ArrayList<>();
        for (Map.Entry<String, List<String>> entry : platforms.entrySet()) {
            carried.add(new NativePlatform(resourceRoot, entry.getKey(),
                    entry.getValue().toArray(new String[0])));
        }
        NativeLoader.Settings settings = NativeLoader.Settings.ofThisJvm();
        NativePlatform platform = NativePlatform.choose(carried, settings.osName, settings.osArch, owner, "files");
        NativeLoader loader = new NativeLoader(new NativeLoader.Linker() {
            @Override
            public void load(String absolutePath) {
                throw new UnsupportedOperationException("the carried files are not loaded here: " + absolutePath);
            }
        }, new JarResources(carrier), settings, null, owner);
        return new CarriedFiles(loader, platform.name(), loader.extract(platform));
    }

    /** The platform whose files these are, such as {@code linux-x86_64}. */
    public String platform() {
        return platform;
    }

    /** The folder of the cache that holds them. */
    public Path folder() {
        return folder;
    }

    /**
     * One of the files, checked once more just before it is used: on Linux it
     * must still be the one the cache's rules let through.
     *
     * @throws UnsatisfiedLinkError when it was changed or replaced meanwhile
     */
    public Path file(String name) {
        Path file = folder.resolve(name);
        loader.checkUnchanged(file);
        return file;
    }
}
