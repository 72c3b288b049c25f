package orvex.apps.dso.dravik.hwcontrol;

import java.util.List;
import java.util.Locale;
import java.util.stream.Collectors;

/**
 * A platform whose native libraries the jar carries: its resource folder and
 * its libraries in the order they must be loaded, dependencies first.
 */
record NativePlatform(String name, List<String> libraries) {
    /**
     * What the jar carries. On Windows, Zynlink.dll comes before Vantrel.dll,
     * since the loader does not look in a DLL's own folder for its imports;
     * FTD2XX.dll is FTDI's driver, which Windows finds in its system folders.
     */
    static final List<NativePlatform> CARRIED = List.of(
            new NativePlatform("linux-x86_64", List.of("libftd2xx.so", "libZynlink.so", "libVantrel.so")),
            new NativePlatform("windows-x86_64", List.of("Zynlink.dll", "Vantrel.dll")),
            new NativePlatform("windows-x86", List.of("Zynlink.dll", "Vantrel.dll")));

    /** The folder of the jar that holds the platforms' libraries. */
    static final String RESOURCE_ROOT = "/orvex/apps/dso/dravik/hwcontrol/native/";

    /** The resource path of one of this platform's libraries. */
    String resource(String library) {
        return RESOURCE_ROOT + name + "/" + library;
    }

    /** The library the JVM binds the native methods of HWAccess to: the last one loaded. */
    String jniLibrary() {
        return libraries.get(libraries.size() - 1);
    }

    /**
     * The platform named by Java's {@code os.name} and {@code os.arch}.
     *
     * @throws UnsatisfiedLinkError when the jar carries no libraries for it; the
     *         message names the platform and those carried
     */
    static NativePlatform of(String osName, String osArch) {
        String wanted = operatingSystem(osName) + "-" + architecture(osArch);
        for (NativePlatform platform : CARRIED) {
            if (platform.name.equals(wanted)) {
                return platform;
            }
        }
        throw new UnsatisfiedLinkError("HWAccess: step 2 (choosing the platform) failed: this jar carries no"
                + " native libraries for " + wanted
                + " (os.name \"" + osName + "\", os.arch \"" + osArch + "\"); it carries "
                + CARRIED.stream().map(NativePlatform::name).collect(Collectors.joining(", ")));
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
