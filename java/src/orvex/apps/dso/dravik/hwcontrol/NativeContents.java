package orvex.apps.dso.dravik.hwcontrol;

import java.io.IOException;
import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/**
 * What the jar carries for one platform, as the build wrote it into the
 * platform's resource folder (file {@value #FILE_NAME}): the cache folder its
 * libraries go into, named by the version and their content, and each
 * library with its size and SHA-256, in the order they are loaded.
 *
 * <pre>
 * folder 1.0.0-0c1d2e3f4a5b6c7d
 * library libusb-1.0.so.0 120704 5f0e...
 * </pre>
 */
final class NativeContents {
    static final String FILE_NAME = "CONTENTS";

    /** One library the jar carries. */
    static final class Library {
        final String name;
        final long size;
        final String sha256;

        Library(String name, long size, String sha256) {
            this.name = name;
            this.size = size;
            this.sha256 = sha256;
        }

        /** Whether CONTENT is this library: of its size and its SHA-256. */
        boolean matches(byte[] content) {
            return content.length == size && sha256Hex(content).equals(sha256);
        }
    }

    final String folder;
    final List<Library> libraries;

    private NativeContents(String folder, List<Library> libraries) {
        this.folder = folder;
        this.libraries = Collections.unmodifiableList(libraries);
    }

    /** The library of that name, or null. */
    Library library(String name) {
        for (Library library : libraries) {
            if (library.name.equals(name)) {
                return library;
            }
        }
        return null;
    }

    /**
     * Reads the text the build wrote.
     *
     * @throws IOException naming the line that is not of the form above
     */
    static NativeContents parse(String text) throws IOException {
        String folder = null;
        List<Library> libraries = new ArrayList<>();
        String[] lines = text.split("\n");
        for (int i = 0; i < lines.length; i++) {
            String[] fields = lines[i].trim().split(" ");
            if (fields.length == 2 && fields[0].equals("folder") && isFolderName(fields[1])) {
                folder = fields[1];
            } else if (fields.length == 4 && fields[0].equals("library") && isFileName(fields[1])
                    && isDigits(fields[2], 1, 12) && isHex(fields[3], 64)) {
                libraries.add(new Library(fields[1], Long.parseLong(fields[2]), fields[3]));
            } else if (!lines[i].trim().isEmpty()) {
                throw new IOException("line " + (i + 1) + " of " + FILE_NAME + " is not understood: " + lines[i]);
            }
        }
        if (folder == null || libraries.isEmpty()) {
            throw new IOException(FILE_NAME + " names no folder or no library");
        }
        return new NativeContents(folder, libraries);
    }

    // Checked by hand rather than by regular expressions: this runs at every
    // start, and compiling patterns in a cold JVM costs milliseconds.

    /** VERSION-HASH, HASH sixteen hexadecimal digits. */
    private static boolean isFolderName(String name) {
        int dash = name.length() - 17;
        return dash > 0 && name.charAt(dash) == '-' && isHex(name.substring(dash + 1), 16)
                && isFileName(name.substring(0, dash));
    }

    /** Letters, digits, '.', '_', '+', '-', '~', and no folder. */
    static boolean isFileName(String name) {
        if (name.isEmpty() || name.equals(".") || name.equals("..")) {
            return false;
        }
        for (int i = 0; i < name.length(); i++) {
            char c = name.charAt(i);
            boolean allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                    || c == '.' || c == '_' || c == '+' || c == '-' || c == '~';
            if (!allowed) {
                return false;
            }
        }
        return true;
    }

    private static boolean isDigits(String text, int shortest, int longest) {
        if (text.length() < shortest || text.length() > longest) {
            return false;
        }
        for (int i = 0; i < text.length(); i++) {
            if (text.charAt(i) < '0' || text.charAt(i) > '9') {
                return false;
            }
        }
        return true;
    }

    /** The SHA-256 of CONTENT in lowercase hexadecimal, as the list gives it. */
    private static String sha256Hex(byte[] content) {
        byte[] digest;
        try {
            digest = MessageDigest.getInstance("SHA-256").digest(content);
        } catch (NoSuchAlgorithmException e) {
            // Every Java platform must provide SHA-256.
            throw new IllegalStateException(e);
        }
        StringBuilder text = new StringBuilder(2 * digest.length);
        for (byte b : digest) {
            text.append(Character.forDigit((b >> 4) & 0xf, 16)).append(Character.forDigit(b & 0xf, 16));
        }
        return text.toString();
    }

    private static boolean isHex(String text, int length) {
        if (text.length() != length) {
            return false;
        }
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
                return false;
            }
        }
        return true;
    }
}
