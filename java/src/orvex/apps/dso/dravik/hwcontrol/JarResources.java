package orvex.apps.dso.dravik.hwcontrol;

import java.io.FilterInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.net.URISyntaxException;
import java.net.URL;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.security.CodeSource;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;

/**
 * A jar's resources, read from the jar file a class came from: at every
 * start, and much cheaper in a cold JVM than a class loader's resource
 * lookup, which searches the system modules first and goes through URL
 * connections. Anywhere else (classes in a folder, a jar inside a jar) the
 * class loader is asked.
 */
final class JarResources implements NativeLoader.Resources {
    private final Class<?> anchor;
    private final Path jar;

    /** @param anchor a class of the jar whose resources these are */
    JarResources(Class<?> anchor) {
        this.anchor = anchor;
        this.jar = jarOf(anchor);
    }

    @Override
    public InputStream open(String path) throws IOException {
        if (jar == null) {
            return anchor.getResourceAsStream(path);
        }
        final ZipFile file = new ZipFile(jar.toFile());
        ZipEntry entry = file.getEntry(path.startsWith("/") ? path.substring(1) : path);
        if (entry == null) {
            file.close();
            return null;
        }
        return new FilterInputStream(file.getInputStream(entry)) {
            @Override
            public void close() throws IOException {
                try {
                    super.close();
                } finally {
                    file.close();
                }
            }
        };
    }

    /** The jar file the class was loaded from, or null when it came from elsewhere. */
    private static Path jarOf(Class<?> anchor) {
        try {
            CodeSource source = anchor.getProtectionDomain().getCodeSource();
            URL location = source == null ? null : source.getLocation();
            if (location == null || !"file".equals(location.getProtocol())) {
                return null;
            }
            Path file = Paths.get(location.toURI());
            return Files.isRegularFile(file) ? file : null;
        } catch (URISyntaxException | RuntimeException e) {
            // A location that is no plain file: the class loader knows it.
            return null;
        }
    }
}
