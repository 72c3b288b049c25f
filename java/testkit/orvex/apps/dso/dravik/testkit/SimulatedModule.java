package orvex.apps.dso.dravik.testkit;

import java.io.IOException;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Objects;
import java.util.Optional;
import java.util.OptionalInt;

/**
 * The simulated ZYN module that {@link SimulatedModuleExtension} started for
 * the test run, seen from the test: the registers it holds, the requests it
 * took off its link, and the faults it can be told to show. It is reset to
 * its power-on state before each test; {@code HWAccess}'s own state is not
 * (see the package documentation).
 *
 * <p>Each method is one request to the simulated module's control port and
 * waits for its answer. Every failure is a {@link SimulatedModuleException}
 * that says which request failed and why.
 *
 * <p>The faults act as the control commands of {@code zynsim} of the same
 * names: those of a reply ({@link #noAnswer()}, {@link #shortReply(int)},
 * {@link #wrongTag(int)}, {@link #wrongEcho(int)}) spoil the next reply to a
 * read only, and may be combined; those of the link ({@link #dropAfter(int)},
 * {@link #dropConnection()}, {@link #refuseConnections(boolean)}) act on the
 * connection of the D2XX library. {@link #reset()} ends every fault.
 */
public final class SimulatedModule {
    /** The widest field a read or write takes, in bits. */
    public static final int MAX_WIDTH = 64;

    private final ControlLink link;

    SimulatedModule(ControlLink link) {
        this.link = link;
    }

    /**
     * One request the module took off its link, as it decoded it.
     */
    public static final class Request {
        /** Whether a request writes a field or reads one. */
        public enum Kind {
            /** sets a field */
            WRITE,
            /** asks for a field's value */
            READ
        }

        private final Kind kind;
        private final long address;
        private final int bitCount;
        private final long value;
        private final boolean snapshot;
        private final String register;
        private final int instance;

        Request(Kind kind, long address, int bitCount, long value, boolean snapshot, String register, int instance) {
            this.kind = kind;
            this.address = address;
            this.bitCount = bitCount;
            this.value = value;
            this.snapshot = snapshot;
            this.register = register;
            this.instance = instance;
        }

        /** @return whether it wrote or read */
        public Kind kind() {
            return kind;
        }

        /** @return true for a write */
        public boolean isWrite() {
            return kind == Kind.WRITE;
        }

        /** @return the bit address of the field */
        public long address() {
            return address;
        }

        /** @return the number of bits of the field */
        public int bitCount() {
            return bitCount;
        }

        /**
         * @return for a write the value written; for a read the value the module
         *         answered (its first 64 bits, the lowest word lowest)
         */
        public long value() {
            return value;
        }

        /** @return for a read, whether it asked for a snapshot; false for a write */
        public boolean snapshot() {
            return snapshot;
        }

        /** @return the register whose field starts at the address, when one does */
        public Optional<String> register() {
            return Optional.ofNullable(register);
        }

        /** @return that register's instance, when the field starts at a register */
        public OptionalInt instance() {
            return register == null ? OptionalInt.empty() : OptionalInt.of(instance);
        }

        /** Such as {@code W 0x800240 4 0x1 TriggerFsmControl[0]}. */
        @Override
        public String toString() {
            StringBuilder text = new StringBuilder();
            text.append(isWrite() ? 'W' : 'R').append(String.format(Locale.ROOT, " 0x%06X %d 0x%X", address, bitCount,
                    value));
            if (snapshot) {
                text.append(" snapshot");
            }
            if (register != null) {
                text.append(' ').append(register).append('[').append(instance).append(']');
            }
            return text.toString();
        }

        @Override
        public boolean equals(Object other) {
            if (!(other instanceof Request)) {
                return false;
            }
            Request that = (Request) other;
            return kind == that.kind && address == that.address && bitCount == that.bitCount && value == that.value
                    && snapshot == that.snapshot && Objects.equals(register, that.register)
                    && instance == that.instance;
        }

        @Override
        public int hashCode() {
            return Objects.hash(kind, address, bitCount, value, snapshot, register, instance);
        }
    }

    /**
     * The value the module holds in a named register, such as
     * {@code register("TRGEValueCanFrameIdMR", 0)}.
     *
     * @param name the register's name, as the module's register map gives it
     * @param instance its instance, 0 to 63
     * @return its value, as an unsigned number of the register's width
     * @throws SimulatedModuleException for a name the module does not know or an
     *         instance out of range
     */
    public long register(String name, int instance) {
        Objects.requireNonNull(name, "name");
        String request = "{\"cmd\":\"registers\",\"instance\":" + instance + ",\"prefix\":" + quoted(name) + "}";
        for (Object element : list(ask(request, "reading register " + name + "[" + instance + "]"), "registers")) {
            Map<?, ?> register = object(element, "a register");
            if (name.equals(register.get("name"))) {
                return integer(register, "value");
            }
        }
        throw new SimulatedModuleException("the module has no register named \"" + name + "\"" + nearNames(name));
    }

    /**
     * The field of {@code width} bits at a bit address, as a read request of the
     * driver would find it.
     *
     * @param width 1 to 64
     */
    public long read(long address, int width) {
        return integer(ask("{\"cmd\":\"read\",\"address\":" + address + ",\"width\":" + width + "}",
                "reading " + width + " bits at " + address), "value");
    }

    /**
     * Sets the field of {@code width} bits at a bit address, as a power-on
     * value or an input would, without a request on the link.
     *
     * @param width 1 to 64
     * @param value its new value, as an unsigned number
     */
    public void write(long address, int width, long value) {
        ask("{\"cmd\":\"write\",\"address\":" + address + ",\"width\":" + width + ",\"value\":"
                + Long.toUnsignedString(value) + "}", "writing " + width + " bits at " + address);
    }

    /** The requests the module took since the last reset or {@link #clearRequests()}, oldest first. */
    public List<Request> requests() {
        List<Request> requests = new ArrayList<>();
        long after = 0;
        while (true) {
            Map<String, Object> page = ask("{\"cmd\":\"requests\",\"after\":" + Long.toUnsignedString(after) + "}",
                    "listing the requests");
            for (Object element : list(page, "requests")) {
                requests.add(request(object(element, "a request")));
            }
            after = integer(page, "last");
            if (!Boolean.TRUE.equals(page.get("more"))) {
                return Collections.unmodifiableList(requests);
            }
        }
    }

    /** Forgets the requests taken so far. */
    public void clearRequests() {
        ask("{\"cmd\":\"clear-requests\"}", "clearing the requests");
    }

    /**
     * Power-on: the register space, the timers, the counters and the list of
     * requests as at start, and every fault off. The extension does this before
     * each test.
     */
    public void reset() {
        ask("{\"cmd\":\"reset\"}", "resetting the module");
    }

    /** The module does not answer the next read. */
    public void noAnswer() {
        ask("{\"cmd\":\"no-answer\"}", "withholding the next reply");
    }

    /** The next reply to a read comes that many bytes short. */
    public void shortReply(int bytes) {
        ask("{\"cmd\":\"short-reply\",\"bytes\":" + bytes + "}", "shortening the next reply");
    }

    /** Byte {@code byteIndex} (from 0) of the next reply carries a wrong sequence tag. */
    public void wrongTag(int byteIndex) {
        ask("{\"cmd\":\"wrong-tag\",\"byte\":" + byteIndex + "}", "spoiling a tag of the next reply");
    }

    /**
     * The next reply echoes one field of its request wrongly: 1 the command
     * code, 2 the address, 3 the count field, 4 the snapshot flag.
     */
    public void wrongEcho(int field) {
        ask("{\"cmd\":\"wrong-echo\",\"field\":" + field + "}", "spoiling an echo of the next reply");
    }

    /** The module closes the link once it has taken that many more requests (at least 1). */
    public void dropAfter(int requests) {
        ask("{\"cmd\":\"drop-after\",\"requests\":" + requests + "}", "dropping the link later");
    }

    /**
     * The module closes the link of the D2XX library now.
     *
     * @return whether a link was open
     */
    public boolean dropConnection() {
        return Boolean.TRUE.equals(ask("{\"cmd\":\"drop-connection\"}", "dropping the link").get("dropped"));
    }

    /**
     * While on, the module refuses every new connection, as a module that is not
     * there: HWAccess then finds no module.
     */
    public void refuseConnections(boolean on) {
        ask("{\"cmd\":\"refuse-connections\",\"on\":" + on + "}", "refusing connections");
    }

    private Map<String, Object> ask(String request, String what) {
        Map<String, Object> answer;
        try {
            answer = link.ask(request);
        } catch (IOException e) {
            throw new SimulatedModuleException(what + " failed: " + e.getMessage(), e);
        }
        if (!Boolean.TRUE.equals(answer.get("ok"))) {
            throw new SimulatedModuleException(what + " failed: the simulated module said: " + answer.get("error"));
        }
        return answer;
    }

    /** " (did you mean ...?)" with the names that differ in case, or start with it, a few at most. */
    private String nearNames(String name) {
        final int shown = 5;
        List<String> near = new ArrayList<>();
        for (Object element : list(ask("{\"cmd\":\"registers\",\"instance\":0}", "listing the registers"),
                "registers")) {
            Object other = object(element, "a register").get("name");
            if (other instanceof String && (((String) other).equalsIgnoreCase(name)
                    || ((String) other).toLowerCase(Locale.ROOT).startsWith(name.toLowerCase(Locale.ROOT)))) {
                near.add((String) other);
            }
        }
        if (near.isEmpty()) {
            return "";
        }
        String more = near.size() > shown ? ", ... (" + (near.size() - shown) + " more)" : "";
        return " (did you mean " + String.join(", ", near.subList(0, Math.min(shown, near.size()))) + more + "?)";
    }

    private static Request request(Map<?, ?> described) {
        Object command = described.get("command");
        boolean write = "write".equals(command);
        if (!write && !"read".equals(command)) {
            throw new SimulatedModuleException("the module listed a request that is neither a write nor a read: "
                    + described);
        }
        Object register = described.get("register");
        return new Request(write ? Request.Kind.WRITE : Request.Kind.READ, integer(described, "address"),
                (int) integer(described, "bitCount"), write ? integer(described, "value") : integer(described,
                        "returned"), !write && integer(described, "value") != 0,
                register instanceof String ? (String) register : null,
                register instanceof String ? (int) integer(described, "instance") : 0);
    }

    private static List<?> list(Map<?, ?> answer, String name) {
        Object value = answer.get(name);
        if (!(value instanceof List)) {
            throw new SimulatedModuleException("the simulated module's answer holds no list \"" + name + "\": "
                    + answer);
        }
        return (List<?>) value;
    }

    private static Map<?, ?> object(Object value, String what) {
        if (!(value instanceof Map)) {
            throw new SimulatedModuleException("the simulated module's answer holds no " + what + " where one"
                    + " belongs: " + value);
        }
        return (Map<?, ?>) value;
    }

    private static long integer(Map<?, ?> object, String name) {
        Object value = object.get(name);
        if (!(value instanceof Long)) {
            throw new SimulatedModuleException("the simulated module's answer holds no integer \"" + name + "\": "
                    + object);
        }
        return (Long) value;
    }

    /** A JSON string of text. */
    static String quoted(String text) {
        StringBuilder result = new StringBuilder("\"");
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (c == '"' || c == '\\') {
                result.append('\\').append(c);
            } else if (c < ' ') {
                result.append(String.format(Locale.ROOT, "\\u%04x", (int) c));
            } else {
                result.append(c);
            }
        }
        return result.append('"').toString();
    }
}
