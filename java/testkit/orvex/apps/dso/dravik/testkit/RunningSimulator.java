package orvex.apps.dso.dravik.testkit;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.Deque;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.BlockingQueue;
import java.util.concurrent.LinkedBlockingQueue;
import java.util.concurrent.TimeUnit;

import org.junit.jupiter.api.extension.ExtensionContext;

import orvex.apps.dso.dravik.hwcontrol.CarriedFiles;
import orvex.apps.dso.dravik.hwcontrol.HWAccess;

/**
 * The simulated module of one test run: the kit's zynsim, started from the
 * kit's jar on two loopback ports of its own (the module's and the control
 * requests', each with a secret zynsim draws at start), and HWAccess of this
 * JVM pointed at it through our D2XX stand-in. zynsim ends with the run, or
 * with the JVM however it ends: it stops when its standard input, a pipe
 * from this JVM, closes.
 */
final class RunningSimulator implements ExtensionContext.Store.CloseableResource {
    static final String RESOURCE_ROOT = "/orvex/apps/dso/dravik/testkit/native/";
    static final String OWNER = "the test kit";
    /** The files the kit carries for each platform, in the order of their CONTENTS. */
    static final Map<String, List<String>> PLATFORMS;

    static {
        Map<String, List<String>> platforms = new LinkedHashMap<>();
        platforms.put("linux-x86_64", Arrays.asList("libZynTestKit.so", "zynsim"));
        platforms.put("windows-x86_64", Arrays.asList("ZynTestKit.dll", "FTD2XX.dll", "zynsim.exe"));
        PLATFORMS = Collections.unmodifiableMap(platforms);
    }

    private static final long READY_TIMEOUT_MS = 10_000;
    private static final int CONTROL_TIMEOUT_MS = 10_000;
    private static final long STOP_TIMEOUT_MS = 5_000;
    private static final int ERROR_LINES_KEPT = 20;
    private static final String CONTROL_LINE = "zynsim: control on ";
    private static final String READY_LINE = "zynsim: ready, ZYN_SIMULATOR=";
    private static final String TCP = "tcp:127.0.0.1:";

    private final Process zynsim;
    private final ControlLink link;
    private final SimulatedModule module;

    private RunningSimulator(Process zynsim, ControlLink link) {
        this.zynsim = zynsim;
        this.link = link;
        this.module = new SimulatedModule(link);
    }

    SimulatedModule module() {
        return module;
    }

    /**
     * Extracts the kit's files, starts zynsim, and points HWAccess at it.
     *
     * @throws SimulatedModuleException saying what failed
     */
    static RunningSimulator start() {
        CarriedFiles files;
        try {
            files = CarriedFiles.extract(RunningSimulator.class, OWNER, RESOURCE_ROOT, PLATFORMS);
        } catch (UnsatisfiedLinkError e) {
            throw new SimulatedModuleException("the test kit cannot extract its simulated module: " + e.getMessage(),
                    e);
        }
        boolean windows = files.platform().startsWith("windows");
        String helper = windows ? "ZynTestKit.dll" : "libZynTestKit.so";
        try {
            System.load(files.file(helper).toString());
            if (windows) {
                loadStandInFirst(files.file("FTD2XX.dll"));
            }
        } catch (UnsatisfiedLinkError e) {
            throw new SimulatedModuleException("the test kit cannot load its native helper: " + e.getMessage(), e);
        }
        Path program = fileOrFail(files, windows ? "zynsim.exe" : "zynsim");
        return start(program, Arrays.asList("--listen", "127.0.0.1:0", "--control", "tcp:127.0.0.1:0",
                "--exit-with-stdin"));
    }

    /** Starts program with arguments as the kit's zynsim, and points HWAccess at it. */
    static RunningSimulator start(Path program, List<String> arguments) {
        List<String> command = new ArrayList<>();
        command.add(program.toString());
        command.addAll(arguments);
        Process zynsim;
        try {
            zynsim = new ProcessBuilder(command).start();
        } catch (IOException e) {
            throw new SimulatedModuleException("zynsim could not be started (" + program + "): " + e.getMessage(), e);
        }
        ErrorTail errors = new ErrorTail(zynsim.getErrorStream());
        try {
            Ready ready = awaitReady(zynsim, errors);
            pointHwAccessAt(ready.simulator);
            ControlLink link;
            try {
                link = ControlLink.open(ready.controlPort, ready.controlSecret, CONTROL_TIMEOUT_MS);
            } catch (IOException e) {
                throw new SimulatedModuleException("the test kit cannot reach zynsim's control port: "
                        + e.getMessage() + errors.said(), e);
            }
            return new RunningSimulator(zynsim, link);
        } catch (RuntimeException | Error e) {
            stop(zynsim);
            throw e;
        }
    }

    @Override
    public void close() throws IOException {
        try {
            link.close();
        } finally {
            stop(zynsim);
        }
    }

    /**
     * Windows takes a DLL already loaded for Zynlink.dll's import of
     * FTD2XX.dll: the kit's stand-in is loaded first, unless one is loaded
     * already (then the selection finds out whether it is ours).
     */
    private static void loadStandInFirst(Path standIn) {
        if (StandIn.boundLibrary() == null) {
            System.load(standIn.toString());
        }
    }

    private static Path fileOrFail(CarriedFiles files, String name) {
        try {
            return files.file(name);
        } catch (UnsatisfiedLinkError e) {
            throw new SimulatedModuleException("the test kit cannot use its simulated module: " + e.getMessage(), e);
        }
    }

    /** What zynsim's lines say once it is ready. */
    private static final class Ready {
        String simulator;
        int controlPort;
        String controlSecret;
    }

    private static Ready awaitReady(Process zynsim, ErrorTail errors) {
        BlockingQueue<String> lines = new LinkedBlockingQueue<>();
        String end = "\u0000end";
        daemon("zynsim's output", () -> {
            try (BufferedReader out = new BufferedReader(
                    new InputStreamReader(zynsim.getInputStream(), StandardCharsets.UTF_8))) {
                for (String line; (line = out.readLine()) != null; ) {
                    lines.add(line);
                }
            } catch (IOException e) {
                // Its end comes next.
            }
            lines.add(end);
        });
        Ready ready = new Ready();
        long deadline = System.nanoTime() + TimeUnit.MILLISECONDS.toNanos(READY_TIMEOUT_MS);
        while (true) {
            String line;
            try {
                line = lines.poll(Math.max(0, deadline - System.nanoTime()), TimeUnit.NANOSECONDS);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
                throw new SimulatedModuleException("interrupted while zynsim was starting");
            }
            if (line == null) {
                throw new SimulatedModuleException("zynsim did not say it was ready within " + READY_TIMEOUT_MS
                        + " ms" + errors.said());
            }
            if (line.equals(end)) {
                String status = exitStatus(zynsim);
                errors.awaitEnd();
                throw new SimulatedModuleException("zynsim ended before it was ready" + status + errors.said());
            }
            if (line.startsWith(CONTROL_LINE + TCP)) {
                String[] portAndSecret = line.substring(CONTROL_LINE.length() + TCP.length()).split(":", -1);
                if (portAndSecret.length == 2) {
                    ready.controlPort = Integer.parseInt(portAndSecret[0]);
                    ready.controlSecret = portAndSecret[1];
                }
            } else if (line.startsWith(READY_LINE)) {
                ready.simulator = line.substring(READY_LINE.length());
                if (ready.controlSecret == null || !ready.simulator.startsWith(TCP)) {
                    throw new SimulatedModuleException("zynsim gave no control port and module port of loopback TCP:"
                            + " it said '" + line + "'");
                }
                return ready;
            }
        }
    }

    /**
     * HWAccess's native library loads (if it has not yet), and the D2XX library
     * its driver uses is told the simulated module.
     */
    private static void pointHwAccessAt(String simulator) {
        try {
            Class.forName(HWAccess.class.getName(), true, HWAccess.class.getClassLoader());
        } catch (ClassNotFoundException | LinkageError e) {
            throw new SimulatedModuleException("HWAccess cannot load its native library, so the test kit cannot "
                    + "point it at the simulated module: " + e, e);
        }
        int selected = StandIn.select(simulator);
        switch (selected) {
            case StandIn.SELECTED:
                return;
            case StandIn.NO_D2XX_LIBRARY:
                throw new SimulatedModuleException("HWAccess has loaded no D2XX library that the test kit finds, so"
                        + " it cannot point HWAccess at the simulated module");
            case StandIn.NOT_OUR_STAND_IN:
                throw new SimulatedModuleException("HWAccess reaches the module through " + StandIn.boundLibrary()
                        + ", which is not the D2XX stand-in of hwaccess but another D2XX library (FTDI's own, say),"
                        + " so the test kit cannot point it at the simulated module. Give HWAccess the stand-in:"
                        + " on Linux the libftd2xx.so of hwaccess.jar (a folder of -Dorvex.hwaccess.libraries or on"
                        + " java.library.path may hold another); on Windows, let the test kit come first, before"
                        + " HWAccess is used in this JVM");
            default:
                throw new SimulatedModuleException("the D2XX stand-in refused the simulated module's address ("
                        + selected + ")");
        }
    }

    private static String exitStatus(Process process) {
        try {
            return process.waitFor(STOP_TIMEOUT_MS, TimeUnit.MILLISECONDS) ? " (exit status " + process.exitValue()
                    + ")" : "";
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            return "";
        }
    }

    /** Ends zynsim: its standard input closes, which stops it; at worst it is killed. */
    private static void stop(Process zynsim) {
        try {
            zynsim.getOutputStream().close();
        } catch (IOException e) {
            // Gone already.
        }
        try {
            if (!zynsim.waitFor(STOP_TIMEOUT_MS, TimeUnit.MILLISECONDS)) {
                zynsim.destroyForcibly();
            }
        } catch (InterruptedException e) {
            zynsim.destroyForcibly();
            Thread.currentThread().interrupt();
        }
    }

    private static Thread daemon(String name, Runnable work) {
        Thread thread = new Thread(work, name);
        thread.setDaemon(true);
        thread.start();
        return thread;
    }

    /** The last lines zynsim wrote to standard error, read as they come so that it never waits on the pipe. */
    private static final class ErrorTail {
        private final Deque<String> kept = new ArrayDeque<>();
        private final Thread reader;

        ErrorTail(InputStream errors) {
            reader = daemon("zynsim's standard error", () -> {
                try (BufferedReader in = new BufferedReader(new InputStreamReader(errors, StandardCharsets.UTF_8))) {
                    for (String line; (line = in.readLine()) != null; ) {
                        keep(line);
                    }
                } catch (IOException e) {
                    // The process has ended.
                }
            });
        }

        /** Once zynsim has ended: waits a little for the rest of what it wrote. */
        void awaitEnd() {
            try {
                reader.join(STOP_TIMEOUT_MS);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
        }

        private synchronized void keep(String line) {
            if (kept.size() == ERROR_LINES_KEPT) {
                kept.removeFirst();
            }
            kept.addLast(line);
        }

        /** ": it said: ..." with what it wrote, or nothing. */
        synchronized String said() {
            return kept.isEmpty() ? "" : "; zynsim said: " + String.join(" / ", kept);
        }
    }
}
