package orvex.apps.dso.dravik.hwcontrol;

import java.util.Arrays;
import java.util.Collections;
import java.util.List;
import java.util.Locale;

/**
 * A platform whose native libraries the jar carries: its resource folder and
 * its libraries in the order they must be loaded, dependencies first. The
 * jars that come with this one (see {@link CarriedFiles}) list their own.
 */
final class NativePlatform {
    /** The folder of the jar that holds the platforms' libraries. */
    static final String RESOURCE_ROOT = "/orvex/apps/dso/dravik/hwcontrol/native/";

    /**
     * What the jar carries. On Linux, libftd2xx.so reaches USB through the
     * shared libusb and libftdi1 the jar carries beside it (a user may put
     * builds of their own in their place); loaded first by their full paths,
     * they are the ones the dynamic loader then finds by their names. On
     * Windows, Zynlink.dll comes before Vantrel.dll, since the loader does not
     * look in a DLL's own folder for its imports; FTD2XX.dll is FTDI's
     * driver, which Windows finds in its system folders.
     */
    static final List<NativePlatform> CARRIED = Collections.unmodifiableList(Arrays.asList(
            new NativePlatform(RESOURCE_ROOT, "linux-x86_64", "libusb-1.0.so.0", "libftdi1.so.2", "libftd2xx.so",
                    "libZynlink.so", "libVantrel.so"),
            new NativePlatform(RESOURCE_ROOT, "windows-x86_64", "Zynlink.dll", "Vantrel.dll"),
            new NativePlatform(RESOURCE_ROOT, "windows-x86", "Zynlink.dll", "Vantrel.dll")));

    /**
     * The libraries that a folder of the user's own ({@code orvex.hwaccess.libraries})
     * may leave out: without them the D2XX library takes those the system offers.
     */
    static final List<String> REPLACEABLE_BY_THE_SYSTEMS = Collections.unmodifiableList(
            Arrays.asList("libusb-1.0.so.0", "libftdi1.so.2"));

    private final String resourceRoot;
    private final String name;
    private final List<String> libraries;

    /**
     * @param resourceRoot the jar's folder of the platform folders, ending in "/"
     * @param name the platform's folder name
     * @param libraries its files, in the order they are loaded
     */
    NativePlatform(String resourceRoot, String name, String... libraries) {
        this.resourceRoot = resourceRoot;
        this.name = name;
        this.libraries = Collections.unmodifiableList(Arrays.asList(libraries));
    }

    /** The platform's folder name, such as {@code linux-x86_64}. */
    String name() {
        return name;
    }

    /** Its libraries in the order they are loaded, dependencies first. */
    List<String> libraries() {
        return libraries;
    }

    /** The resource path of one of this platform's libraries. */
    String resource(String library) {
        return resourceRoot + name + "/" + library;
    }

    /**
     * The platform named by Java's {@code os.name} and {@code os.arch}.
     *
     * @throws UnsatisfiedLinkError when the jar carries no libraries for it; the
     *         message names the platform and those carried
     */
    static NativePlatform of(String osName, String osArch) {
        return choose(CARRIED, osName, osArch, "HWAccess", "native libraries");
    }

    /**
     * The platform of {@code carried} named by {@code os.name} and {@code os.arch}.
     *
     * @param owner names the jar in the message, such as "HWAccess"
     * @param what what it carries, such as "native libraries"
     * @throws UnsatisfiedLinkError when none is that platform
     */
    static NativePlatform choose(List<NativePlatform> carried, String osName, String osArch, String owner,
            String what) {
        String wanted = operatingSystem(osName) + "-" + architecture(osArch);
        StringBuilder names = new StringBuilder();
        for (NativePlatform platform : carried) {
            if (platform.name.equals(wanted)) {
                return platform;
            }
            names.append(names.length() == 0 ? "" : ", ").append(platform.name);
        }
        throw new UnsatisfiedLinkError(owner + ": step 2 (choosing the platform) failed: this jar carries no "
                + what + " for " + wanted + " (os.name \"" + osName + "\", os.arch \"" + osArch + "\"); it carries "
                + names);
    }

    private static String operatingSystem(String osName) {
        String name = osName.toLowerCase(Locale.ROOT);
        if (name.startsWith("windows")) {
            return "windows";
        }
        if (name.startsWith("linux")) {
            return "linux";
        }
        return name.replaceAll("[^a-z0-9]+", "");
    }

    private static String architecture(String osArch) {
        String arch = osArch.toLowerCase(Locale.ROOT);
        switch (arch) {
            case "amd64":
            case "x86_64":
            case "x64":
                return "x86_64";
            case "x86":
            case "i386":
            case "i486":
            case "i586":
            case "i686":
                return "x86";
            default:
                return arch.replaceAll("[^a-z0-9_]+", "");
        }
    }
}
