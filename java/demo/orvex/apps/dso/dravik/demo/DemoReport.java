package orvex.apps.dso.dravik.demo;

import java.io.IOException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import orvex.apps.dso.dravik.zynsim.ZynsimControl;
import orvex.apps.dso.dravik.zynsim.ZynsimControl.NamedRegister;

/**
 * What the demo prints: sections, the results of the Java calls, the lines
 * each call added to the library's log, the registers the module then holds,
 * and the checks of the expected results.
 */
final class DemoReport {
    // The module's phrases and comparators: instances 0 to 5 of the registers.
    private static final int NAMED_INSTANCES = 6;
    private static final Pattern LOG_ADDRESS = Pattern.compile("Addr =(\\d+) ");
    private static final int NAME_COLUMN = 34;
    private static final int BITS_PER_HEX_DIGIT = 4;

    private final ZynsimControl module;
    private final LogTail log;
    private final Map<Long, String> registerAt = new HashMap<>();
    private final List<String> failedChecks = new ArrayList<>();
    private final List<String> sections = new ArrayList<>();
    private final List<String> failedSections = new ArrayList<>();
    private int checks;

    DemoReport(ZynsimControl module, LogTail log) throws IOException {
        this.module = module;
        this.log = log;
        for (int instance = 0; instance < NAMED_INSTANCES; instance++) {
            for (NamedRegister register : module.registers(instance, "")) {
                registerAt.putIfAbsent(register.address(), label(register));
            }
        }
    }

    private static String label(NamedRegister register) {
        return register.name() + "[" + register.instance() + "]";
    }

    Path logFile() {
        return log.file();
    }

    void section(String title) {
        sections.add(title);
        System.out.println();
        System.out.println("== " + title + " " + "=".repeat(Math.max(3, 70 - title.length())));
    }

    void say(String text) {
        System.out.println("  " + text);
    }

    void result(String call, Object value) {
        System.out.println("  " + call + "  ->  " + value);
    }

    /** Records one expected result; the demo succeeds only when all of them held. */
    boolean expect(String what, boolean held) {
        checks++;
        if (!held) {
            failedChecks.add(what);
            String current = sections.isEmpty() ? "" : sections.get(sections.size() - 1);
            if (!failedSections.contains(current)) {
                failedSections.add(current);
            }
        }
        System.out.println("  [" + (held ? "ok" : "UNEXPECTED") + "] " + what);
        return held;
    }

    boolean expectEqual(String what, long expected, long actual) {
        return expect(what + " = " + hex(expected) + (expected == actual ? "" : " (got " + hex(actual) + ")"),
                expected == actual);
    }

    int checks() {
        return checks;
    }

    List<String> failedChecks() {
        return failedChecks;
    }

    int sectionCount() {
        return sections.size();
    }

    List<String> failedSections() {
        return failedSections;
    }

    /** All lines the last call added to the log, each write or read named after its register. */
    List<String> showLog() throws IOException {
        return showLog(Integer.MAX_VALUE, 0);
    }

    /** The first head and last tail lines the last call added, and how many there were. */
    List<String> showLog(int head, int tail) throws IOException {
        List<String> lines = log.newLines();
        String count = switch (lines.size()) {
            case 0 -> "no new line";
            case 1 -> "1 new line:";
            default -> lines.size() + " new lines:";
        };
        System.out.println("  log (" + log.file().getFileName() + "), " + count);
        if (lines.size() <= head + tail) {
            lines.forEach(this::printLogLine);
        } else {
            lines.subList(0, head).forEach(this::printLogLine);
            System.out.println("    | ... " + (lines.size() - head - tail) + " lines ...");
            lines.subList(lines.size() - tail, lines.size()).forEach(this::printLogLine);
        }
        return lines;
    }

    /** Those of the given log lines that write or read one of the registers named, e.g. "TPEvalCanTimer0[2]". */
    void showLogLinesOf(List<String> lines, String... labels) {
        System.out.println("  the log lines of " + String.join(", ", labels) + ":");
        List<String> wanted = List.of(labels);
        for (String line : lines) {
            String register = registerOf(line);
            if (register != null && wanted.contains(register)) {
                printLogLine(line);
            }
        }
    }

    private String registerOf(String line) {
        Matcher address = LOG_ADDRESS.matcher(line);
        return address.find() ? registerAt.get(Long.parseLong(address.group(1))) : null;
    }

    private void printLogLine(String line) {
        String register = registerOf(line);
        System.out.println("    | " + line + (register == null ? "" : "    <- " + register));
    }

    /** Prints the named registers of one instance as the module holds them, in the order given. */
    Map<String, Long> showRegisters(int instance, String... names) throws IOException {
        Map<String, NamedRegister> held = new HashMap<>();
        for (NamedRegister register : module.registers(instance, "")) {
            held.put(register.name(), register);
        }
        Map<String, Long> values = new LinkedHashMap<>();
        System.out.println("  registers at instance " + instance + ":");
        for (String name : names) {
            NamedRegister register = held.get(name);
            if (register == null) {
                throw new IOException("the module has no register " + name);
            }
            printField(label(register), register.value(), register.width());
            values.put(name, register.value());
        }
        return values;
    }

    /** Prints and returns a field that has no name, read by module bit address. */
    long showField(String label, int address, int width) throws IOException {
        long value = module.read(address, width);
        printField(label + String.format(" (0x%06X, %d bits)", address, width), value, width);
        return value;
    }

    private static void printField(String label, long value, int width) {
        String padded = label.length() < NAME_COLUMN ? label + " ".repeat(NAME_COLUMN - label.length()) : label;
        int digits = Math.max(1, (width + BITS_PER_HEX_DIGIT - 1) / BITS_PER_HEX_DIGIT);
        String hex = String.format("0x%0" + digits + "X", value);
        System.out.println("    " + padded + " = " + hex + "  (" + Long.toUnsignedString(value) + ")");
    }

    /** Small values as they are, others in hex and decimal. */
    static String hex(long value) {
        return value >= 0 && value < 10 ? Long.toString(value)
                                        : String.format("0x%X (%s)", value, Long.toUnsignedString(value));
    }
}
