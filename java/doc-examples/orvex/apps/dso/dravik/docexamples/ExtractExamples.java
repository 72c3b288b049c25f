package orvex.apps.dso.dravik.docexamples;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * Writes the code examples of javadoc comments as methods of one Java class,
 * so that the build compiles every example the documentation shows.
 *
 * <p>An example is the text of a comment between a line that opens a pre
 * element with a code tag and the line that closes both. Each becomes a public static
 * method named after its file and its number there. An example that uses a
 * {@code module} it does not declare gets it as its parameter, a
 * {@code ZynModule}; the others take none.
 *
 * <pre>
 * ExtractExamples OUTPUT PACKAGE CLASS SOURCE...
 * </pre>
 */
public final class ExtractExamples {
    private static final Pattern OPENING = Pattern.compile("\\s*\\*\\s*<pre>\\{@code\\s*");
    private static final Pattern CLOSING = Pattern.compile("\\s*\\*\\s*}</pre>\\s*");
    private static final Pattern COMMENT_LINE = Pattern.compile("\\s*\\*( |$)");
    private static final Pattern USES_MODULE = Pattern.compile("\\bmodule\\b");
    private static final Pattern DECLARES_MODULE = Pattern.compile("\\bZynModule\\s+module\\b");
    private static final String INDENT = "        ";

    private ExtractExamples() {
    }

    public static void main(String[] args) throws IOException {
        if (args.length < 4) {
            System.err.println("usage: ExtractExamples OUTPUT PACKAGE CLASS SOURCE...");
            System.exit(2);
        }
        StringBuilder out = new StringBuilder();
        out.append("// Generated at build time from the javadoc examples of the sources below; do not edit.\n");
        out.append("package ").append(args[1]).append(";\n\n");
        out.append("import orvex.apps.dso.dravik.hwcontrol.HWAccess;\n");
        out.append("import orvex.apps.dso.dravik.zyn.*;\n\n");
        out.append("/** The code examples of the javadoc, one method each. */\n");
        out.append("public final class ").append(args[2]).append(" {\n");
        out.append("    private ").append(args[2]).append("() {\n    }\n");
        int examples = 0;
        for (int i = 3; i < args.length; i++) {
            examples += appendExamples(Paths.get(args[i]), out);
        }
        out.append("}\n");
        if (examples == 0) {
            System.err.println("ExtractExamples: the sources hold no example");
            System.exit(1);
        }
        Path output = Paths.get(args[0]);
        Files.createDirectories(output.toAbsolutePath().getParent());
        Files.write(output, out.toString().getBytes(StandardCharsets.UTF_8));
    }

    private static int appendExamples(Path source, StringBuilder out) throws IOException {
        String base = source.getFileName().toString().replaceFirst("\\.java$", "");
        String prefix = lowerCamel(base);
        List<String> lines = Files.readAllLines(source, StandardCharsets.UTF_8);
        int number = 0;
        List<String> example = null;
        int opened = 0;
        for (int n = 0; n < lines.size(); n++) {
            String line = lines.get(n);
            if (example == null) {
                if (OPENING.matcher(line).matches()) {
                    example = new ArrayList<>();
                    opened = n + 1;
                }
            } else if (CLOSING.matcher(line).matches()) {
                number++;
                appendMethod(out, prefix + number, source.getFileName() + " line " + opened, example);
                example = null;
            } else {
                Matcher star = COMMENT_LINE.matcher(line);
                example.add(star.lookingAt() ? line.substring(star.end()) : line);
            }
        }
        if (example != null) {
            throw new IOException(source + ": the example of line " + opened + " never closes");
        }
        return number;
    }

    private static void appendMethod(StringBuilder out, String name, String origin, List<String> example) {
        String code = String.join("\n", example);
        boolean takesModule = USES_MODULE.matcher(code).find() && !DECLARES_MODULE.matcher(code).find();
        out.append("\n    /** The example of ").append(origin).append(". */\n");
        out.append("    public static void ").append(name).append(takesModule ? "(ZynModule module)" : "()")
                .append(" {\n");
        for (String line : example) {
            out.append(line.isEmpty() ? "" : INDENT + line).append('\n');
        }
        out.append("    }\n");
    }

    private static String lowerCamel(String fileName) {
        StringBuilder name = new StringBuilder();
        boolean upper = false;
        for (char c : fileName.toCharArray()) {
            if (c == '-') {
                upper = true;
            } else {
                name.append(name.length() == 0 ? Character.toLowerCase(c) : upper ? Character.toUpperCase(c) : c);
                upper = false;
            }
        }
        return name.toString();
    }
}
