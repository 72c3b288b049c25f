package orvex.apps.dso.dravik.zyn;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStreamReader;
import java.net.StandardProtocolFamily;
import java.net.UnixDomainSocketAddress;
import java.nio.ByteBuffer;
import java.nio.channels.Channels;
import java.nio.channels.SocketChannel;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.List;
import java.util.stream.Stream;

import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

import orvex.apps.dso.dravik.zynsim.ZynsimControl;

/**
 * The reasons the typed face gives when the library reports a failure: a
 * refused connection, a module another program holds, a module that stops
 * answering; and the reasons it reads from each kind of log.
 */
class ZynFailureTest {
    private static final String NOT_OPENED = "the link to the module could not be opened: zynConnect returned 2"
            + " (ZYN_FAILED, the driver's failure)";

    private final ZynModule module = ZynModule.open();
    private ZynsimControl control;

    @BeforeEach
    void connectToTheSimulatedModule() throws IOException {
        control = ZynsimControl.connect();
    }

    @AfterEach
    void closeControl() throws IOException {
        control.close();
    }

    /** Holds the simulated module's link, as another program would: its greeting, then nothing. */
    private static SocketChannel holdTheModule() throws IOException {
        SocketChannel link = SocketChannel.open(StandardProtocolFamily.UNIX);
        link.connect(UnixDomainSocketAddress.of(Path.of(System.getenv("ZYN_SIMULATOR"))));
        // Over the Unix socket the hello's challenge goes unanswered: only the
        // user's own programs reach it.
        link.write(ByteBuffer.wrap(("ZYNSIM-HELLO 2 " + "0123456789abcdef".repeat(2) + "\n")
                .getBytes(StandardCharsets.US_ASCII)));
        String answer = new BufferedReader(new InputStreamReader(Channels.newInputStream(link),
                StandardCharsets.US_ASCII)).readLine();
        assertEquals("ZYNSIM-WELCOME 2", answer, "the module welcomes its holder");
        return link;
    }

    @Test
    void aRefusedConnectionIsALinkNotOpened() throws IOException {
        control.refuseConnections(true);
        try {
            ZynException e = assertThrows(ZynException.class, module::connect);
            assertEquals("nConnectToHW", e.method());
            assertTrue(e.reason().startsWith(NOT_OPENED), e.reason());
            assertEquals(Arrays.asList("zynConnect(),RetVal = 2"), e.logLines());
            assertEquals("nConnectToHW failed: " + e.reason(), e.getMessage());
        } finally {
            control.refuseConnections(false);
        }
        // Its next call opens and closes the link again.
        module.identity();
    }

    @Test
    void aModuleAnotherProgramHoldsIsALinkNotOpened() throws IOException {
        SocketChannel holder = holdTheModule();
        try {
            ZynException e = assertThrows(ZynException.class, module::identity);
            assertEquals("nReadHardwareInfo", e.method());
            assertTrue(e.reason().startsWith(NOT_OPENED) && e.reason().contains("another program holds it"),
                    e.reason());
            module.setLinTiming(LinTiming.of(1, 2, 3, 4, 5, 6));
            // The LIN program goes on over the link it could not open; the reason is the first failure.
            ZynException lin = assertThrows(ZynException.class, () -> module.arm(LinTrigger.builder()
                    .checksumControl(0).identifier(CompareOperator.EQUAL, 1).build()));
            assertEquals("nLINTriggerCondition", lin.method());
            assertTrue(lin.reason().startsWith(NOT_OPENED), lin.reason());
        } finally {
            holder.close();
        }
        assertEquals(ModuleIdentity.class, module.identity().getClass(), "free again once its holder lets go");
    }

    @Test
    void aModuleThatStopsAnsweringIsAFailedWrite() throws IOException {
        module.setLinTiming(LinTiming.of(1, 2, 3, 4, 5, 6));
        LinTrigger trigger = LinTrigger.builder().checksumControl(1).identifier(CompareOperator.EQUAL, 0x21).build();
        // The program's first request is a read: unanswered, with the link
        // closed after it, it fails, and so does every write after it, whatever
        // the timing (a write to a link that is still open succeeds by chance).
        control.withholdNextReply();
        control.dropAfter(1);
        ZynException e = assertThrows(ZynException.class, () -> module.arm(trigger));
        assertEquals("nLINTriggerCondition", e.method());
        assertTrue(e.reason().startsWith("the link opened, but a module write failed: the library logged "),
                e.reason());
        assertTrue(e.reason().contains("left the link open") && e.reason().contains("stopped answering"),
                e.reason());
        assertEquals("Entering ", e.logLines().get(0));
        assertTrue(e.logLines().stream().noneMatch(line -> line.startsWith("zynDisconnect")), e.logLines().toString());

        module.arm(trigger);

        control.withholdNextReply();
        ZynException read = assertThrows(ZynException.class, () -> module.read(TimerCounter.COUNTER_1));
        assertEquals("nReadTimerCounterValue", read.method());
        assertTrue(read.reason().startsWith("the link opened and closed again, but reading counter 1 failed: the"
                + " module did not answer within 300 ms"), read.reason());
        assertTrue(read.reason().contains("a read of 32 bits at module bit address 1104 (0x450)"), read.reason());
    }

    // The only clocking query of this class: it waits about 3 seconds.
    @Test
    void aClockingTheModuleDidNotSetUpKeepsNoBus() throws IOException {
        control.dropAfter(1);
        CanBus bus = CanBus.builder().bitRate(250000).protocol(CanBusProtocol.PROTOCOL_1).samplePoint(70)
                .syncJumpWidth(1).acknowledge(true).build();
        ZynException e = assertThrows(ZynException.class, () -> module.configureCanBus(bus));
        assertEquals("nGetNumberOfQuanta", e.method());
        assertTrue(e.reason().startsWith("the library reported success, but the module's clocking was not set up"),
                e.reason());
        IllegalStateException refused = assertThrows(IllegalStateException.class,
                () -> module.arm(NormalTrigger.of(CanCondition.builder(CanConditionKind.EVENT).build())));
        assertTrue(refused.getMessage().contains("configureCanBus"), refused.getMessage());
    }

    private static Arguments log(List<String> lines, String readWhat, String... fragments) {
        return Arguments.of(lines, readWhat, fragments);
    }

    static Stream<Arguments> logs() {
        String stamp = "05-03-2009, 14:07:09 ";
        return Stream.of(
                log(List.of(), null, "the library logged nothing during the call"),
                log(List.of("Entering "), null, "the library refused the call before opening the link"),
                log(List.of("Entering ", stamp + ":: ERROR  >>nLINTriggerCondition::UnknownError"), null,
                        "the library caught an unexpected failure and logged \"nLINTriggerCondition::UnknownError\""
                                + " at 05-03-2009, 14:07:09"),
                // nStartFSM closes first: a failed close before the connect is no failure.
                log(List.of("zynDisconnect(),RetVal = 2", "zynConnect(),RetVal = 2"), null, NOT_OPENED),
                log(List.of("zynConnect(),RetVal = 7"), null, "zynConnect returned 7 (no status the"
                        + " driver defines)"),
                log(List.of("zynConnect(),RetVal = 0", "\t\t\t,Addr =8389184 ,\t NB: 4,\t val: 0",
                        "TRMaskCanFrameDataMR ,Addr =8391405 , NB: 64 , LSB: 255 , MSB: -2147483648",
                        "\t\t\t,Addr =8391405 ,\t NB: 32,\t val: 255"), null,
                        "the library logged 2 module writes and then left the link open",
                        "the last access logged: a write of 255 to the 32 bits at module bit address 8391405"
                                + " (0x800AED)"),
                log(List.of("zynConnect(),RetVal = 0", "\t\t\t,Addr =8389184 ,\t NB: 2,\t val: 1",
                        "zynDisconnect(),RetVal = 2"), null, "closing the link to the module failed: zynDisconnect"
                        + " returned 2 (ZYN_FAILED"),
                log(List.of("zynConnect(),RetVal = 0", "read,Addr =48 , NB: 16, val: 0",
                        "zynDisconnect(),RetVal = 0"), "the serial number", "reading the serial number failed",
                        "a read of 16 bits at module bit address 48 (0x30)"),
                log(List.of("zynConnect(),RetVal = 0", "zynDisconnect(),RetVal = 0"), null,
                        "the library logged no failure for this call"));
    }

    @ParameterizedTest
    @MethodSource("logs")
    void theReasonIsReadFromTheCallsLines(List<String> lines, String readWhat, String[] fragments) {
        String reason = FailureReason.explain(readWhat, lines);
        for (String fragment : fragments) {
            assertTrue(reason.contains(fragment), "\"" + fragment + "\" in: " + reason);
        }
    }
}
