package orvex.apps.dso.dravik.zyn;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Files;
import java.util.stream.Stream;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * What the typed face refuses before anything reaches the module, in a JVM
 * without a module and without the library's log folder: every invalid case
 * names its parameter, the value and the range.
 */
class ZynValidationTest {
    private static final DataBytes ZERO = DataBytes.ofBits(0);

    private static CanCondition.Builder kind(CanConditionKind kind) {
        return CanCondition.builder(kind);
    }

    private static CanCondition frame(int identifier) {
        return kind(CanConditionKind.FRAME_TYPE).frameFormat(FrameFormat.STANDARD)
                .identifier(CompareOperator.EQUAL, identifier).build();
    }

    private static CanCondition data() {
        return kind(CanConditionKind.DATA).data(CompareOperator.EQUAL, ZERO, ZERO).build();
    }

    private static CanCondition timer0() {
        return kind(CanConditionKind.TIMER_0).compareWith(CompareOperator.EQUAL, 1).build();
    }

    private static CanBus.Builder bus() {
        return CanBus.builder().bitRate(500000).protocol(CanBusProtocol.PROTOCOL_1).samplePoint(70).syncJumpWidth(1)
                .acknowledge(true);
    }

    private static Arguments refused(String what, Executable call, String... fragments) {
        return Arguments.of(what, IllegalArgumentException.class, call, fragments);
    }

    private static Arguments incomplete(String what, Executable call, String... fragments) {
        return Arguments.of(what, IllegalStateException.class, call, fragments);
    }

    static Stream<Arguments> canConditions() {
        return Stream.of(
                refused("a standard identifier beyond 11 bits", () -> frame(0x800),
                        "identifier is 0x800", "outside 0 to 0x7FF", "STANDARD"),
                refused("an extended identifier beyond 29 bits", () -> kind(CanConditionKind.FRAME_TYPE)
                        .identifier(CompareOperator.EQUAL, 0x20000000), "identifier is 0x20000000", "0x1FFFFFFF"),
                refused("a negative identifier", () -> frame(-1), "identifier is -0x1", "outside 0 to"),
                refused("a range end beyond the format", () -> kind(CanConditionKind.FRAME_TYPE)
                        .frameFormat(FrameFormat.STANDARD).identifierRange(CompareOperator.IN_RANGE, 0, 0x800)
                        .build(), "identifierRange second is 0x800", "0x7FF"),
                refused("a range operator with one value", () -> kind(CanConditionKind.FRAME_TYPE)
                        .identifier(CompareOperator.IN_RANGE, 1), "identifier operator is IN_RANGE", "identifierRange"),
                refused("a single-value operator with a range", () -> kind(CanConditionKind.FRAME_TYPE)
                        .identifierRange(CompareOperator.EQUAL, 1, 2), "identifierRange operator is EQUAL",
                        "IN_RANGE and OPERATOR_8"),
                refused("an identifier on a kind without one", () -> kind(CanConditionKind.DATA)
                        .identifier(CompareOperator.EQUAL, 1), "identifier", "DATA (3)"),
                refused("data on a kind without data", () -> kind(CanConditionKind.FRAME_TYPE)
                        .data(CompareOperator.EQUAL, ZERO, ZERO), "data", "FRAME_TYPE (2)"),
                refused("a frame format on an event", () -> kind(CanConditionKind.EVENT)
                        .frameFormat(FrameFormat.STANDARD), "frameFormat", "EVENT (1)"),
                refused("a data length code of 15", () -> kind(CanConditionKind.FRAME_TYPE_DATA_AND_DLC).dlc(15),
                        "dlc is 15", "outside 0 to 8"),
                refused("a data length code on a kind without one", () -> kind(CanConditionKind.DATA).dlc(8),
                        "dlc", "DATA (3)"),
                refused("a counter value beyond 32 bits", () -> kind(CanConditionKind.COUNTER_0)
                        .compareWith(CompareOperator.EQUAL, 1L << 32), "compareWith value is 0x100000000",
                        "0xFFFFFFFF"),
                refused("a timer value beyond 48 bits", () -> kind(CanConditionKind.TIMER_1)
                        .compareWith(CompareOperator.EQUAL, 1L << 48), "0xFFFFFFFFFFFF"),
                refused("a timer compared with a range", () -> kind(CanConditionKind.TIMER_0)
                        .compareWith(CompareOperator.OPERATOR_8, 1), "compareWith operator is OPERATOR_8"),
                refused("a timer value on a frame condition", () -> kind(CanConditionKind.EVENT)
                        .compareWith(CompareOperator.EQUAL, 1), "compareWith", "EVENT (1)"),
                refused("a data byte of 300", () -> DataBytes.of(1, 2, 3, 300, 5, 6, 7, 8),
                        "bytes[3] is 300", "outside 0 to 255"),
                refused("seven data bytes", () -> DataBytes.of(1, 2, 3, 4, 5, 6, 7), "bytes has 7 values", "8"),
                incomplete("a frame type without its format", () -> kind(CanConditionKind.FRAME_TYPE).build(),
                        "FRAME_TYPE (2)", "frameFormat"),
                incomplete("a data condition without data", () -> kind(CanConditionKind.DATA).build(),
                        "DATA (3)", "data(...)"),
                incomplete("kind 5 without its data length code", () -> kind(CanConditionKind.FRAME_TYPE_DATA_AND_DLC)
                        .frameFormat(FrameFormat.EXTENDED).data(CompareOperator.EQUAL, ZERO, ZERO).build(),
                        "dlc(...)"),
                incomplete("a counter condition without its value", () -> kind(CanConditionKind.COUNTER_1).build(),
                        "compareWith(...)"));
    }

    static Stream<Arguments> triggers() {
        CanCondition error = kind(CanConditionKind.ERROR_INFO_BIT_3).build();
        CanCondition frameWithoutIdentifier = kind(CanConditionKind.FRAME_TYPE_AND_DATA)
                .frameFormat(FrameFormat.STANDARD).data(CompareOperator.EQUAL, ZERO, ZERO).build();
        AdvancedPhrase fire = AdvancedPhrase.of(frame(1), AdvancedAction.FIRE_TRIGGER_AND_STOP);
        return Stream.of(
                refused("a Normal trigger on a timer", () -> NormalTrigger.of(timer0()), "condition", "TIMER_0 (14)"),
                refused("a Logical trigger of no condition", () -> LogicalTrigger.of(),
                        "conditions count is 0", "outside 1 to 3"),
                refused("a Logical trigger of four conditions", () -> LogicalTrigger.of(data(), data(), data(),
                        data()), "conditions count is 4", "outside 1 to 3"),
                refused("an error kind in a Logical trigger", () -> LogicalTrigger.of(data(), error),
                        "conditions[1]", "ERROR_INFO_BIT_3 (8)", "NormalTrigger"),
                refused("a frame type without identifier in a Logical trigger",
                        () -> LogicalTrigger.of(frameWithoutIdentifier), "conditions[0]", "FRAME_TYPE_AND_DATA (4)",
                        "identifier"),
                refused("a timer in a Logical trigger", () -> LogicalTrigger.of(timer0()), "conditions[0]",
                        "AdvancedTrigger"),
                refused("a fourth state", () -> AdvancedTrigger.builder().state(3, fire), "state is 3",
                        "outside 0 to 2"),
                refused("a state given twice", () -> AdvancedTrigger.builder().state(0, fire).state(0, fire),
                        "state 0 is given twice"),
                refused("no phrase in state 0", () -> AdvancedTrigger.builder().state(1, fire).build(),
                        "state 0 has no phrase"),
                refused("a timer in state 0", () -> AdvancedTrigger.builder().state(0, fire,
                        AdvancedPhrase.of(timer0())).build(), "state 0 phrase 1", "TIMER_0 (14)",
                        "outside states 1 to 2"),
                refused("five data conditions", () -> AdvancedTrigger.builder()
                        .state(0, AdvancedPhrase.of(data(), AdvancedAction.GO_TO_STATE_1), AdvancedPhrase.of(data()))
                        .state(1, AdvancedPhrase.of(data(), AdvancedAction.GO_TO_STATE_2), AdvancedPhrase.of(data()))
                        .state(2, AdvancedPhrase.of(data(), AdvancedAction.FIRE_TRIGGER_AND_STOP)).build(),
                        "data conditions (kinds 3 to 5) is 5", "outside 0 to 4", "4 data comparators"),
                refused("a state action to a state without phrases", () -> AdvancedTrigger.builder()
                        .state(0, AdvancedPhrase.of(data(), AdvancedAction.GO_TO_STATE_2)).build(),
                        "state 0 phrase 0", "GO_TO_STATE_2", "state 2, which has no phrase"),
                refused("an error kind in an Advanced trigger", () -> AdvancedTrigger.builder()
                        .state(0, AdvancedPhrase.of(error)).build(), "state 0 phrase 0", "ERROR_INFO_BIT_3 (8)"),
                refused("four actions", () -> AdvancedPhrase.of(data(), AdvancedAction.FIRE_TRIGGER_AND_STOP,
                        AdvancedAction.TIMER_0_ACTION_2, AdvancedAction.TIMER_1_ACTION_2,
                        AdvancedAction.COUNTER_0_ACTION_1), "actions count is 4", "outside 0 to 3"),
                refused("two state actions", () -> AdvancedPhrase.of(data(), AdvancedAction.GO_TO_STATE_0,
                        AdvancedAction.GO_TO_STATE_1), "actions[1] is GO_TO_STATE_1", "actions[0] (GO_TO_STATE_0)"),
                refused("two timer 0 actions", () -> AdvancedPhrase.of(data(), AdvancedAction.TIMER_0_ACTION_4,
                        AdvancedAction.TIMER_0_ACTION_2), "actions[1] is TIMER_0_ACTION_2"),
                refused("a LIN identifier of 7 bits", () -> LinTrigger.builder().identifier(CompareOperator.EQUAL,
                        0x40), "identifier is 0x40", "outside 0 to 0x3F"),
                refused("a LIN range end of 7 bits", () -> LinTrigger.builder()
                        .identifierRange(CompareOperator.IN_RANGE, 1, 64), "identifierRange second is 0x40"),
                refused("a checksum control of 2", () -> LinTrigger.builder().checksumControl(2),
                        "checksumControl is 2", "outside 0 to 1"),
                refused("the LIN error information beside an identifier", () -> LinTrigger.builder()
                        .checksumControl(0).identifier(CompareOperator.EQUAL, 1).errorInformation(1).build(),
                        "errorInformation"),
                incomplete("a LIN trigger without checksum control", () -> LinTrigger.builder()
                        .identifier(CompareOperator.EQUAL, 1).build(), "checksumControl"),
                incomplete("a LIN trigger without a test", () -> LinTrigger.builder().checksumControl(0).build(),
                        "identifier, data or errorInformation"));
    }

    static Stream<Arguments> busAndTiming() {
        return Stream.of(
                refused("a bit rate of -5", () -> bus().bitRate(-5), "bitRate is -5", "outside 1000 to 1000000"),
                refused("a bit rate below the clocking's", () -> bus().bitRate(999), "bitRate is 999"),
                refused("a bit rate above the clocking's", () -> bus().bitRate(1000001), "bitRate is 1000001"),
                refused("a sample point of 1000", () -> bus().samplePoint(1000), "samplePoint is 1000",
                        "outside 0 to 255"),
                refused("a sync jump width of 256", () -> bus().syncJumpWidth(256), "syncJumpWidth is 256",
                        "outside 0 to 255"),
                incomplete("a bus without its rate", () -> CanBus.builder().protocol(CanBusProtocol.PROTOCOL_2)
                        .samplePoint(1).syncJumpWidth(1).acknowledge(false).build(), "bitRate"),
                refused("LIN timing 2 beyond 24 bits", () -> LinTiming.of(0, 0x1000000, 0, 0, 0, 0),
                        "timing2 is 0x1000000", "outside 0 to 0xFFFFFF"),
                refused("LIN timing 6 beyond 16 bits", () -> LinTiming.of(0, 0, 0, 0, 0, 0x10000),
                        "timing6 is 0x10000", "outside 0 to 0xFFFF"),
                refused("a negative LIN timing", () -> LinTiming.of(-1, 0, 0, 0, 0, 0), "timing1 is -0x1"));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource({"canConditions", "triggers", "busAndTiming"})
    void isRefusedWithItsParameterNamed(String what, Class<? extends RuntimeException> refusal, Executable call,
            String[] fragments) {
        RuntimeException e = assertThrows(refusal, call);
        for (String fragment : fragments) {
            assertTrue(e.getMessage().contains(fragment), "\"" + fragment + "\" in: " + e.getMessage());
        }
    }

    @Test
    void aRefusedTestLeavesTheBuilderAsItWas() {
        DataBytes ones = DataBytes.ofBits(-1);
        CanCondition.Builder frame = kind(CanConditionKind.FRAME_TYPE_AND_DATA).frameFormat(FrameFormat.STANDARD)
                .identifier(CompareOperator.EQUAL, 5).data(CompareOperator.EQUAL, ones, ones);
        CanCondition before = frame.build();
        assertThrows(IllegalArgumentException.class,
                () -> frame.identifierRange(CompareOperator.IN_RANGE, 1, 0x20000000));
        assertThrows(NullPointerException.class, () -> frame.dataRange(CompareOperator.IN_RANGE, ZERO, null, ZERO));
        assertEquals(before, frame.build());
        CanCondition.Builder timer = kind(CanConditionKind.TIMER_0).compareWith(CompareOperator.EQUAL, 5);
        CanCondition timerBefore = timer.build();
        assertThrows(IllegalArgumentException.class, () -> timer.compareWith(CompareOperator.OPERATOR_2, 1L << 48));
        assertEquals(timerBefore, timer.build());

        LinTrigger.Builder lin = LinTrigger.builder().checksumControl(0).identifier(CompareOperator.EQUAL, 5)
                .data(CompareOperator.EQUAL, ones, ones);
        LinTrigger linBefore = lin.build();
        assertThrows(IllegalArgumentException.class, () -> lin.identifierRange(CompareOperator.IN_RANGE, 1, 0x40));
        assertThrows(NullPointerException.class, () -> lin.dataRange(CompareOperator.IN_RANGE, ZERO, null, ZERO));
        assertEquals(linBefore, lin.build());
    }

    @Test
    void triggersNeedTheBusOrTheLinTimingFirst() {
        ZynModule module = ZynModule.open();
        NormalTrigger normal = NormalTrigger.of(data());
        AdvancedTrigger advanced = AdvancedTrigger.builder().state(0, AdvancedPhrase.of(data())).build();
        for (Executable call : new Executable[] {() -> module.arm(normal), () -> module.arm(LogicalTrigger.of(data())),
                () -> module.program(advanced), () -> module.arm(advanced)}) {
            IllegalStateException e = assertThrows(IllegalStateException.class, call);
            assertTrue(e.getMessage().contains("call configureCanBus(CanBus) first"), e.getMessage());
        }
        IllegalStateException e = assertThrows(IllegalStateException.class, () -> module.arm(
                LinTrigger.builder().checksumControl(0).identifier(CompareOperator.EQUAL, 1).build()));
        assertTrue(e.getMessage().contains("call setLinTiming(LinTiming) first"), e.getMessage());
    }

    @Test
    void withoutTheLogFolderTheReasonNamesIt() {
        ZynModule module = ZynModule.open();
        assertTrue(!Files.exists(LibraryLog.folder()), "the test runs without the log folder");
        ZynException e = assertThrows(ZynException.class, module::connect);
        assertEquals("nConnectToHW", e.method());
        assertTrue(e.reason().startsWith("the reason is unknown: the library's log is off, because its folder "
                + LibraryLog.folder() + " does not exist"), e.reason());
        assertTrue(e.logLines().isEmpty());

        // A failed clocking query keeps no bus: CAN triggers are still refused.
        ZynException clocking = assertThrows(ZynException.class, () -> module.configureCanBus(bus().build()));
        assertEquals("nGetNumberOfQuanta", clocking.method());
        assertThrows(IllegalStateException.class, () -> module.arm(NormalTrigger.of(data())));
    }
}
