package orvex.apps.dso.dravik.zynsim;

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
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;

/**
 * The control socket of a running simulated module (zynsim --control PATH):
 * one JSON object a line each way. Whoever starts zynsim passes the path as
 * the system property zynsim.control.
 */
public final class ZynsimControl implements AutoCloseable {
    /** The system property that names the control socket. */
    public static final String CONTROL_PROPERTY = "zynsim.control";

    private static final long REQUESTS_TIMEOUT_NS = 10_000_000_000L;
    private static final long POLL_STEP_MS = 5;

    /** A named register of one instance and the value the module holds in it. */
    public record NamedRegister(String name, int instance, long address, int width, long value) {
    }

    /**
     * One request the module took off its link, as it decoded it: for a write
     * the value written, for a read the snapshot flag; the named register it
     * starts at, or null.
     */
    public record Request(String command, long address, long bitCount, long value, String register, long instance) {
    }

    private final SocketChannel channel;
    private final BufferedReader in;
    private final Writer out;

    private ZynsimControl(SocketChannel channel) {
        this.channel = channel;
        this.in = new BufferedReader(new InputStreamReader(Channels.newInputStream(channel), StandardCharsets.UTF_8));
        this.out = new OutputStreamWriter(Channels.newOutputStream(channel), StandardCharsets.UTF_8);
    }

    /** Connects to the control socket that the system property zynsim.control names. */
    public static ZynsimControl connect() throws IOException {
        String path = System.getProperty(CONTROL_PROPERTY);
        if (path == null || path.isEmpty()) {
            throw new IllegalStateException(CONTROL_PROPERTY
                    + " is not set: start the JVM with -D" + CONTROL_PROPERTY + "=<zynsim's control socket>");
        }
        return connect(Path.of(path));
    }

    public static ZynsimControl connect(Path path) throws IOException {
        SocketChannel channel = SocketChannel.open(StandardProtocolFamily.UNIX);
        try {
            channel.connect(UnixDomainSocketAddress.of(path));
        } catch (IOException e) {
            channel.close();
            throw new IOException("cannot reach zynsim's control socket " + path + ": " + e.getMessage(), e);
        }
        return new ZynsimControl(channel);
    }

    /** Sends one request and returns the response object; fails unless it says "ok":true. */
    public Map<String, Object> send(String request) throws IOException {
        out.write(request + "\n");
        out.flush();
        String line = in.readLine();
        if (line == null) {
            throw new IOException("zynsim closed the control socket after " + request);
        }
        if (!(JsonReader.parse(line) instanceof Map<?, ?> response) || !Boolean.TRUE.equals(response.get("ok"))) {
            throw new IOException("zynsim refused " + request + ": " + line);
        }
        @SuppressWarnings("unchecked")
        Map<String, Object> members = (Map<String, Object>) response;
        return members;
    }

    /** The field [address, address + width) as the module holds it. */
    public long read(int address, int width) throws IOException {
        Map<String, Object> response =
                send("{\"cmd\":\"read\",\"address\":" + address + ",\"width\":" + width + "}");
        return integer(response, "value");
    }

    public void write(int address, int width, long value) throws IOException {
        send("{\"cmd\":\"write\",\"address\":" + address + ",\"width\":" + width
                + ",\"value\":" + Long.toUnsignedString(value) + "}");
    }

    /** The named registers of one instance whose names start with prefix ("" for all). */
    public List<NamedRegister> registers(int instance, String prefix) throws IOException {
        Map<String, Object> response = send("{\"cmd\":\"registers\",\"instance\":" + instance
                + ",\"prefix\":\"" + escaped(prefix) + "\"}");
        if (!(response.get("registers") instanceof List<?> list)) {
            throw new IOException("no register list in " + response);
        }
        List<NamedRegister> result = new ArrayList<>();
        for (Object element : list) {
            if (!(element instanceof Map<?, ?> register) || !(register.get("name") instanceof String name)) {
                throw new IOException("not a register: " + element);
            }
            result.add(new NamedRegister(name, (int) integer(register, "instance"), integer(register, "address"),
                    (int) integer(register, "width"), integer(register, "value")));
        }
        return result;
    }

    /**
     * The requests the module took since it started or since the last
     * {@link #clearRequests()}, oldest first, as many pages as it takes.
     */
    public List<Request> requests() throws IOException {
        List<Request> result = new ArrayList<>();
        long after = 0;
        while (true) {
            Map<String, Object> page = send("{\"cmd\":\"requests\",\"after\":" + after + "}");
            if (!(page.get("requests") instanceof List<?> list)) {
                throw new IOException("no request list in " + page);
            }
            for (Object element : list) {
                if (!(element instanceof Map<?, ?> request) || !(request.get("command") instanceof String command)) {
                    throw new IOException("not a request: " + element);
                }
                String register = request.get("register") instanceof String name ? name : null;
                long instance = request.get("instance") instanceof Long number ? number : 0;
                result.add(new Request(command, integer(request, "address"), integer(request, "bitCount"),
                        integer(request, "value"), register, instance));
            }
            after = integer(page, "last");
            if (!Boolean.TRUE.equals(page.get("more"))) {
                return result;
            }
        }
    }

    /** Forgets the requests received so far. */
    public void clearRequests() throws IOException {
        send("{\"cmd\":\"clear-requests\"}");
    }

    /** The module closes the link after taking that many more requests. */
    public void dropAfter(int requests) throws IOException {
        send("{\"cmd\":\"drop-after\",\"requests\":" + requests + "}");
    }

    /** How many requests the module has taken off its link since it started. */
    public long requestsDecoded() throws IOException {
        return integer(send("{\"cmd\":\"status\"}"), "requestsDecoded");
    }

    /**
     * Waits until the module has taken count requests: writes get no answer,
     * so a command can return before the module has applied its last writes.
     */
    public void awaitRequestsDecoded(long count) throws IOException {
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
    public void withholdNextReply() throws IOException {
        send("{\"cmd\":\"no-answer\"}");
    }

    public void refuseConnections(boolean on) throws IOException {
        send("{\"cmd\":\"refuse-connections\",\"on\":" + on + "}");
    }

    @Override
    public void close() throws IOException {
        channel.close();
    }

    private static long integer(Map<?, ?> object, String name) throws IOException {
        if (!(object.get(name) instanceof Long value)) {
            throw new IOException("no integer \"" + name + "\" in " + object);
        }
        return value;
    }

    private static String escaped(String text) {
        StringBuilder result = new StringBuilder();
        for (char c : text.toCharArray()) {
            if (c == '"' || c == '\\') {
                result.append('\\').append(c);
            } else if (c < ' ') {
                result.append(String.format("\\u%04x", (int) c));
            } else {
                result.append(c);
            }
        }
        return result.toString();
    }
}
