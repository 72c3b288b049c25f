package orvex.apps.dso.dravik.testkit;

import java.io.BufferedReader;
import java.io.Closeable;
import java.io.IOException;
import java.io.InputStreamReader;
import java.io.OutputStream;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.net.Socket;
import java.nio.charset.StandardCharsets;
import java.security.InvalidKeyException;
import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;
import java.security.SecureRandom;
import java.util.Map;

import javax.crypto.Mac;
import javax.crypto.spec.SecretKeySpec;

/**
 * The link to zynsim's control port on the loopback interface: one JSON
 * request a line each way, after a greeting in which both ends prove that
 * they hold the port's secret without it ever crossing the link (a challenge
 * of 16 random bytes from each end, and HMAC-SHA-256 of both, keyed with the
 * secret):
 *
 * <pre>
 * kit     ZYNSIM-CONTROL 2 CLIENT_CHALLENGE
 * zynsim  ZYNSIM-CHALLENGE 2 SERVER_CHALLENGE SERVER_PROOF
 * kit     ZYNSIM-PROOF CLIENT_PROOF
 * zynsim  ZYNSIM-WELCOME 2
 * </pre>
 *
 * The kit checks zynsim's proof before it gives its own. One request at a
 * time: the requests of several threads wait for each other.
 */
final class ControlLink implements Closeable {
    private static final String HELLO = "ZYNSIM-CONTROL";
    private static final String CHALLENGE = "ZYNSIM-CHALLENGE";
    private static final String PROOF = "ZYNSIM-PROOF";
    private static final String WELCOME = "ZYNSIM-WELCOME 2";
    private static final String REFUSED = "ZYNSIM-REFUSED";
    private static final int VERSION = 2;
    private static final int CHALLENGE_BYTES = 16;
    private static final int SECRET_DIGITS = 32;
    private static final int PROOF_DIGITS = 64;
    private static final String HMAC = "HmacSHA256";

    private final Socket socket;
    private final BufferedReader in;
    private final OutputStream out;
    private final String place;

    private ControlLink(Socket socket, String place) throws IOException {
        this.socket = socket;
        this.place = place;
        this.in = new BufferedReader(new InputStreamReader(socket.getInputStream(), StandardCharsets.UTF_8));
        this.out = socket.getOutputStream();
    }

    /**
     * Connects to 127.0.0.1:port and greets, proving that it holds secret.
     *
     * @param timeoutMs how long the connect, and then each answer, may take
     */
    static ControlLink open(int port, String secret, int timeoutMs) throws IOException {
        if (!isHex(secret, SECRET_DIGITS)) {
            throw new IOException("the control port's secret is not " + SECRET_DIGITS + " hex digits");
        }
        String place = "127.0.0.1:" + port;
        Socket socket = new Socket();
        try {
            socket.connect(new InetSocketAddress(InetAddress.getLoopbackAddress(), port), timeoutMs);
            socket.setSoTimeout(timeoutMs);
            socket.setTcpNoDelay(true);
            ControlLink link = new ControlLink(socket, place);
            link.greet(secret);
            return link;
        } catch (IOException e) {
            socket.close();
            throw e;
        }
    }

    private void greet(String secret) throws IOException {
        byte[] key = bytesOf(secret);
        String clientChallenge = hex(random(CHALLENGE_BYTES));
        send(HELLO + " " + VERSION + " " + clientChallenge);
        String[] challenge = answer().split(" ", -1);
        if (challenge.length != 4 || !challenge[0].equals(CHALLENGE) || !challenge[1].equals(String.valueOf(VERSION))
                || !isHex(challenge[2], 2 * CHALLENGE_BYTES) || !isHex(challenge[3], PROOF_DIGITS)) {
            throw new IOException(place + " answered no challenge of zynsim's control port: " + String.join(" ", challenge));
        }
        String serverChallenge = challenge[2];
        String expected = proof(key, "server", clientChallenge, serverChallenge);
        if (!MessageDigest.isEqual(expected.getBytes(StandardCharsets.US_ASCII),
                challenge[3].getBytes(StandardCharsets.US_ASCII))) {
            throw new IOException(place + " is no zynsim holding the control port's secret: its proof does not match");
        }
        send(PROOF + " " + proof(key, "client", clientChallenge, serverChallenge));
        String welcome = answer();
        if (!welcome.equals(WELCOME)) {
            throw new IOException(place + " did not welcome the control link: " + welcome);
        }
    }

    /**
     * Sends one request line and returns the answer object.
     *
     * @throws IOException when the link fails or the answer is no JSON object
     */
    synchronized Map<String, Object> ask(String request) throws IOException {
        send(request);
        String line = answer();
        Object answer = JsonReader.parse(line);
        if (!(answer instanceof Map)) {
            throw new IOException(place + " answered no JSON object: " + line);
        }
        @SuppressWarnings("unchecked")
        Map<String, Object> members = (Map<String, Object>) answer;
        return members;
    }

    @Override
    public void close() throws IOException {
        socket.close();
    }

    private void send(String line) throws IOException {
        out.write((line + "\n").getBytes(StandardCharsets.UTF_8));
        out.flush();
    }

    private String answer() throws IOException {
        String line = in.readLine();
        if (line == null) {
            throw new IOException(place + " closed the control link");
        }
        if (line.startsWith(REFUSED + " ")) {
            throw new IOException(place + " refused the control link: " + line.substring(REFUSED.length() + 1));
        }
        return line;
    }

    /** HMAC-SHA-256 of "ZYNSIM 2 ROLE CLIENT_CHALLENGE SERVER_CHALLENGE", as 64 hex digits. */
    static String proof(byte[] key, String role, String clientChallenge, String serverChallenge) {
        try {
            Mac mac = Mac.getInstance(HMAC);
            mac.init(new SecretKeySpec(key, HMAC));
            String text = "ZYNSIM " + VERSION + " " + role + " " + clientChallenge + " " + serverChallenge;
            return hex(mac.doFinal(text.getBytes(StandardCharsets.US_ASCII)));
        } catch (NoSuchAlgorithmException | InvalidKeyException e) {
            // Every Java platform provides HmacSHA256, which takes any key.
            throw new IllegalStateException(e);
        }
    }

    static byte[] bytesOf(String hexDigits) {
        byte[] bytes = new byte[hexDigits.length() / 2];
        for (int i = 0; i < bytes.length; i++) {
            bytes[i] = (byte) Integer.parseInt(hexDigits.substring(2 * i, 2 * i + 2), 16);
        }
        return bytes;
    }

    static String hex(byte[] bytes) {
        StringBuilder text = new StringBuilder(2 * bytes.length);
        for (byte b : bytes) {
            text.append(Character.forDigit((b >> 4) & 0xf, 16)).append(Character.forDigit(b & 0xf, 16));
        }
        return text.toString();
    }

    private static byte[] random(int count) {
        byte[] bytes = new byte[count];
        new SecureRandom().nextBytes(bytes);
        return bytes;
    }

    private static boolean isHex(String text, int length) {
        if (text == null || text.length() != length) {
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
