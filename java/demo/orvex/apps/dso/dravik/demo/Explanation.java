package orvex.apps.dso.dravik.demo;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.TimeUnit;

/**
 * Ends a trigger step with zynctl's explanation of what the module now holds
 * (system property zynctl names the program; it reads the same module as the
 * library, through ZYN_SIMULATOR). With zynctl.svg set, the picture of the
 * program is drawn there as well.
 */
final class Explanation {
    private static final long PATIENCE_SECONDS = 30;

    private final DemoReport report;
    private final String zynctl = System.getProperty("zynctl", "");

    Explanation(DemoReport report) {
        this.report = report;
    }

    /** Shows the explanation and expects it to contain the given line part. */
    void show(String expectedPart) throws IOException {
        explain(expectedPart, "");
    }

    /** The same, and draws the program as SVG when Graphviz is present. */
    void showWithPicture(String expectedPart) throws IOException {
        String svg = System.getProperty("zynctl.svg", "");
        explain(expectedPart, svg);
        if (svg.isEmpty()) {
            report.say("(Graphviz is not installed: no picture of the program)");
        }
    }

    private void explain(String expectedPart, String svg) throws IOException {
        if (zynctl.isEmpty()) {
            report.say("(zynctl was not built: no explanation)");
            return;
        }
        List<String> command = new ArrayList<>(List.of(zynctl, "explain"));
        if (!svg.isEmpty()) {
            command.addAll(List.of("--svg", svg));
        }
        Process process = new ProcessBuilder(command).redirectErrorStream(true).start();
        String output = new String(process.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        boolean exited;
        try {
            exited = process.waitFor(PATIENCE_SECONDS, TimeUnit.SECONDS);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            exited = false;
        }
        if (!exited) {
            process.destroyForcibly();
        }
        report.say("zynctl explain" + (svg.isEmpty() ? "" : " --svg " + svg) + ":");
        output.lines().forEach(line -> report.say("  " + line));
        boolean ok = exited && process.exitValue() == 0;
        report.expect("zynctl explains: ..." + expectedPart, ok && output.contains(expectedPart));
        if (ok && !svg.isEmpty()) {
            report.say("picture of the program: " + svg);
        }
    }
}
