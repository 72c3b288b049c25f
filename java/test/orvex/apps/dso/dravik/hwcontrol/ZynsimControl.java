package orvex.apps.dso.dravik.hwcontrol;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStreamReader;
import java.io.OutputStreamWriter;
import java.io.Writer;
import java.net.StandardProtocolFamily;
import java.net.UnixDomainSocketAddress;
import java.nio.channels.Channels;
import java.nio.channels.SocketChannel;
import java.nio.charset.StandardCharsets;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * The control socket of the simulated module that the test run started:
 * one JSON object a line each way. Its path is the system property zynsim.control.
 */
final class ZynsimControl implements AutoCloseable {
    private static final long REQUESTS_TIMEOUT_NS = 10_000_000_000L;
    private static final long POLL_STEP_MS = 5;
    private static final Pattern VALUE = Pattern.compile("\"value\":(\\d+)");
    private static final Pattern REQUESTS_DECODED = Pattern.compile("\"requestsDecoded\":(\\d+)");

    private final SocketChannel channel;
    private final BufferedReader in;
    private final Writer out;

    private ZynsimControl(SocketChannel channel) {
        this.channel = channel;
        this.in = new BufferedReader(new InputStreamReader(Channels.newInputStream(channel), StandardCharsets.UTF_8));
        this.out = new OutputStreamWriter(Channels.newOutputStream(channel), StandardCharsets.UTF_8);
    }

    static ZynsimControl connect() throws IOException {
        String path = System.getProperty("zynsim.control");
        if (path == null || path.isEmpty()) {
            throw new IllegalStateException("zynsim.control is not set: run through run-jvm-tests.sh --zynsim");
        }
        SocketChannel channel = SocketChannel.open(StandardProtocolFamily.UNIX);
        channel.connect(UnixDomainSocketAddress.of(path));
        return new ZynsimControl(channel);
    }

    /** Sends one request and returns the response; fails unless it says "ok":true. */
    String send(String request) throws IOException {
        out.write(request + "\n");
        out.flush();
        String response = in.readLine();
        if (response == null || !response.contains("\"ok\":true")) {
            throw new IOException("zynsim refused " + request + ": " + response);
        }
        return response;
    }

    /** The field [address, address + width) as the module holds it. */
    long read(int address, int width) throws IOException {
        String response = send("{\"cmd\":\"read\",\"address\":" + address + ",\"width\":" + width + "}");
        Matcher value = VALUE.matcher(response);
        if (!value.find()) {
            throw new IOException("no value in " + response);
        }
        return Long.parseLong(value.group(1));
    }

    void write(int address, int width, long value) throws IOException {
        send("{\"cmd\":\"write\",\"address\":" + address + ",\"width\":" + width + ",\"value\":" + value + "}");
    }

    /** How many requests the module has taken off its link since it started. */
    long requestsDecoded() throws IOException {
        String response = send("{\"cmd\":\"status\"}");
        Matcher count = REQUESTS_DECODED.matcher(response);
        if (!count.find()) {
            throw new IOException("no request count in " + response);
        }
        return Long.parseLong(count.group(1));
    }

    /**
     * Waits until the module has taken count requests: writes get no answer,
     * so a command can return before the module has applied its last writes.
     */
    void awaitRequestsDecoded(long count) throws IOException {
        long deadline = System.nanoTime() + REQUESTS_TIMEOUT_NS;
        while (requestsDecoded() < count) {
            if (System.nanoTime() > deadline) {
                throw new IOException("the module took fewer than " + count + " requests");
            }
            try {
                Thread.sleep(POLL_STEP_MS);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
                throw new IOException("interrupted while waiting for the module", e);
            }
        }
    }

    /** The module leaves its next read unanswered. */
    void withholdNextReply() throws IOException {
        send("{\"cmd\":\"no-answer\"}");
    }

    void refuseConnections(boolean on) throws IOException {
        send("{\"cmd\":\"refuse-connections\",\"on\":" + on + "}");
    }

    @Override
    public void close() throws IOException {
        channel.close();
    }
}
