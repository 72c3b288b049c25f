package orvex.apps.dso.dravik.zyn;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.function.BooleanSupplier;
import java.util.stream.Stream;

import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

import orvex.apps.dso.dravik.hwcontrol.HWAccess;
import orvex.apps.dso.dravik.zyn.examples.JavadocExamples;
import orvex.apps.dso.dravik.zynsim.ZynsimControl;
import orvex.apps.dso.dravik.zynsim.ZynsimControl.Request;

/**
 * The typed face against the simulated module: for valid input the module
 * receives exactly the requests of the HWAccess calls an application would
 * make, and the javadoc's examples arm their triggers. One bus clocking for
 * the whole class: it waits about 3 seconds.
 */
class ZynModuleTest {
    private static final CanBus BUS = CanBus.builder().bitRate(500000).protocol(CanBusProtocol.PROTOCOL_3)
            .samplePoint(70).syncJumpWidth(2).acknowledge(false).build();
    // The same settings as HWAccess takes them.
    private static final short PROTOCOL = 3;
    private static final int SAMPLE_POINT = 70;
    private static final short SJW = 2;
    private static final boolean ACK = false;

    private static ZynModule module;
    private static ZynsimControl control;

    @BeforeAll
    static void setUpTheBusAndTheLinTiming() throws IOException {
        control = ZynsimControl.connect();
        module = ZynModule.open();
        CanClocking clocking = module.configureCanBus(BUS);
        assertEquals(500000, clocking.actualBitRate());
        assertEquals(40, clocking.quantaPerBit());
        module.setLinTiming(LinTiming.of(1001, 0xABCDEF, 3003, 4004, 5005, 6006));
    }

    @AfterAll
    static void closeControl() throws IOException {
        control.close();
    }

    /** The requests of the call through this face, and of the direct call, are the same. */
    private static void assertSameRequests(Runnable typed, BooleanSupplier direct) throws IOException {
        control.clearRequests();
        typed.run();
        List<Request> typedRequests = control.requests();
        control.clearRequests();
        assertTrue(direct.getAsBoolean(), "the direct call succeeds");
        List<Request> directRequests = control.requests();
        assertFalse(typedRequests.isEmpty());
        assertEquals(directRequests, typedRequests);
    }

    private static short[] shorts(int... values) {
        short[] result = new short[values.length];
        for (int i = 0; i < values.length; i++) {
            result[i] = (short) values[i];
        }
        return result;
    }

    private static short[] bytes(long bits) {
        short[] result = new short[8];
        for (int k = 0; k < 8; k++) {
            result[k] = (short) ((bits >>> (8 * k)) & 0xFF);
        }
        return result;
    }

    private static CanCondition.Builder kind(CanConditionKind kind) {
        return CanCondition.builder(kind);
    }

    private static final DataBytes VALUE = DataBytes.ofBits(0x0807060504030201L);
    private static final DataBytes OTHER = DataBytes.ofBits(0x00000000000000FFL);
    private static final DataBytes MASK = DataBytes.ofBits(0x80000000000000FFL);
    private static final short[] NONE = new short[8];

    /** An application's Normal trigger call on the class's bus. */
    private static BooleanSupplier normal(int kind, int format, boolean idEnabled, int id1, int id2, int idOperator,
            short[] data1, short[] data2, short[] mask, int dataOperator, int dlc) {
        return () -> HWAccess.nNormalTriggerCondition((short) kind, (short) format, idEnabled, id1, id2,
                (short) idOperator, data1, data2, mask, (short) dataOperator, (short) dlc, PROTOCOL, SAMPLE_POINT,
                SJW, ACK);
    }

    static Stream<Arguments> normalTriggers() {
        return Stream.of(
                Arguments.of(kind(CanConditionKind.FRAME_TYPE).frameFormat(FrameFormat.STANDARD)
                        .identifier(CompareOperator.EQUAL, 0x123).build(),
                        normal(2, 1, true, 0x123, 0, 1, NONE, NONE, NONE, 1, 0)),
                Arguments.of(kind(CanConditionKind.FRAME_TYPE).frameFormat(FrameFormat.EXTENDED).build(),
                        normal(2, 2, false, 0, 0, 1, NONE, NONE, NONE, 1, 0)),
                Arguments.of(kind(CanConditionKind.DATA).data(CompareOperator.OPERATOR_6, VALUE, MASK).build(),
                        normal(3, 1, false, 0, 0, 1, bytes(VALUE.bits()), bytes(VALUE.bits()), bytes(MASK.bits()),
                                6, 0)),
                Arguments.of(kind(CanConditionKind.FRAME_TYPE_AND_DATA).frameFormat(FrameFormat.STANDARD)
                        .identifierRange(CompareOperator.IN_RANGE, 0x1FF, 0x100)
                        .dataRange(CompareOperator.OPERATOR_8, VALUE, OTHER, MASK).build(),
                        normal(4, 1, true, 0x1FF, 0x100, 7, bytes(VALUE.bits()), bytes(OTHER.bits()),
                                bytes(MASK.bits()), 8, 0)),
                Arguments.of(kind(CanConditionKind.FRAME_TYPE_DATA_AND_DLC).frameFormat(FrameFormat.EXTENDED)
                        .identifier(CompareOperator.OPERATOR_3, 0x1FFFFFFF).data(CompareOperator.EQUAL, VALUE, MASK)
                        .dlc(8).build(),
                        normal(5, 2, true, 0x1FFFFFFF, 0, 3, bytes(VALUE.bits()), bytes(VALUE.bits()),
                                bytes(MASK.bits()), 1, 8)),
                Arguments.of(kind(CanConditionKind.FRAME_TYPE_CODE_3_OR_4).frameFormat(FrameFormat.STANDARD)
                        .identifier(CompareOperator.OPERATOR_2, 0x7FF).build(),
                        normal(6, 1, true, 0x7FF, 0, 2, NONE, NONE, NONE, 1, 0)),
                Arguments.of(kind(CanConditionKind.EVENT).build(), normal(1, 2, false, 0, 0, 1, NONE, NONE, NONE,
                        1, 0)),
                Arguments.of(kind(CanConditionKind.ERROR_INFO_BIT_14).build(), normal(7, 2, false, 0, 0, 1, NONE,
                        NONE, NONE, 1, 0)),
                Arguments.of(kind(CanConditionKind.ERROR_INFO_BIT_6_WITH_FRAME).frameFormat(FrameFormat.EXTENDED)
                        .identifier(CompareOperator.OPERATOR_5, 0x18FEF100).build(),
                        normal(12, 2, true, 0x18FEF100, 0, 5, NONE, NONE, NONE, 1, 0)),
                Arguments.of(kind(CanConditionKind.FRAME_TYPE_MASK_BIT_1).build(), normal(13, 1, false, 0, 0, 1,
                        NONE, NONE, NONE, 1, 0)));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("normalTriggers")
    void normalTriggerMakesTheRequestsOfItsHwAccessCall(CanCondition condition, BooleanSupplier direct)
            throws IOException {
        assertSameRequests(() -> module.arm(NormalTrigger.of(condition)), direct);
    }

    /** An application's Logical trigger call: conditions packed from slot 0, 18 in the slots left. */
    static Stream<Arguments> logicalTriggers() {
        CanCondition extended = kind(CanConditionKind.FRAME_TYPE).frameFormat(FrameFormat.EXTENDED)
                .identifier(CompareOperator.EQUAL, 0x18FEF100).build();
        CanCondition range = kind(CanConditionKind.FRAME_TYPE).frameFormat(FrameFormat.STANDARD)
                .identifierRange(CompareOperator.IN_RANGE, 0x100, 0x1FF).build();
        CanCondition data = kind(CanConditionKind.DATA).data(CompareOperator.EQUAL, VALUE, MASK).build();
        CanCondition code = kind(CanConditionKind.FRAME_TYPE_CODE_3_OR_4).frameFormat(FrameFormat.EXTENDED).build();
        short[] data24 = new short[24];
        short[] mask24 = new short[24];
        System.arraycopy(bytes(VALUE.bits()), 0, data24, 16, 8);
        System.arraycopy(bytes(MASK.bits()), 0, mask24, 16, 8);
        short[] data24AtOne = new short[24];
        short[] mask24AtOne = new short[24];
        System.arraycopy(bytes(VALUE.bits()), 0, data24AtOne, 0, 8);
        System.arraycopy(bytes(MASK.bits()), 0, mask24AtOne, 0, 8);
        return Stream.of(
                Arguments.of(LogicalTrigger.of(extended, range, data),
                        (BooleanSupplier) () -> HWAccess.nLogicalTriggerCondition(shorts(2, 2, 3), shorts(2, 1, 1),
                                new boolean[] {true, true, false}, new int[] {0x18FEF100, 0x100, 0},
                                new int[] {0, 0x1FF, 0}, shorts(1, 7, 1), data24, data24, mask24, shorts(1, 1, 1),
                                shorts(0, 0, 0), PROTOCOL, SAMPLE_POINT, SJW, ACK)),
                Arguments.of(LogicalTrigger.of(kind(CanConditionKind.EVENT).build()),
                        (BooleanSupplier) () -> HWAccess.nLogicalTriggerCondition(shorts(1, 18, 18),
                                shorts(1, 1, 1), new boolean[3], new int[3], new int[3], shorts(1, 1, 1),
                                new short[24], new short[24], new short[24], shorts(1, 1, 1), shorts(0, 0, 0),
                                PROTOCOL, SAMPLE_POINT, SJW, ACK)),
                Arguments.of(LogicalTrigger.of(data, code),
                        (BooleanSupplier) () -> HWAccess.nLogicalTriggerCondition(shorts(3, 6, 18),
                                shorts(1, 2, 1), new boolean[3], new int[3], new int[3], shorts(1, 1, 1),
                                data24AtOne, data24AtOne, mask24AtOne, shorts(1, 1, 1), shorts(0, 0, 0),
                                PROTOCOL, SAMPLE_POINT, SJW, ACK)));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("logicalTriggers")
    void logicalTriggerMakesTheRequestsOfItsHwAccessCall(LogicalTrigger trigger, BooleanSupplier direct)
            throws IOException {
        assertSameRequests(() -> module.arm(trigger), direct);
    }

    /** The seventeen arrays of an application's Advanced call, every phrase unused to begin with. */
    private static final class AdvancedArrays {
        short[] conditionType = shorts(18, 18, 18, 18, 18, 18);
        short[] frameFormat = shorts(1, 1, 1, 1, 1, 1);
        boolean[] idEnabled = new boolean[6];
        int[] idValue1 = new int[6];
        int[] idValue2 = new int[6];
        short[] idOperator = shorts(1, 1, 1, 1, 1, 1);
        short[] dataValue1 = new short[48];
        short[] dataValue2 = new short[48];
        short[] dataMask = new short[48];
        short[] dataOperator = shorts(1, 1, 1, 1, 1, 1);
        short[] dlc = new short[6];
        long[] timer0 = new long[6];
        long[] timer1 = new long[6];
        long[] counter0 = new long[6];
        long[] counter1 = new long[6];
        short[] timerCounterOperator = shorts(1, 1, 1, 1, 1, 1);
        short[] actions = new short[18];

        AdvancedArrays() {
            Arrays.fill(actions, (short) 99);
        }

        void data(int phrase, long value1, long value2, long mask, int operator) {
            System.arraycopy(bytes(value1), 0, dataValue1, 8 * phrase, 8);
            System.arraycopy(bytes(value2), 0, dataValue2, 8 * phrase, 8);
            System.arraycopy(bytes(mask), 0, dataMask, 8 * phrase, 8);
            dataOperator[phrase] = (short) operator;
        }

        void actions(int phrase, int... codes) {
            for (int i = 0; i < codes.length; i++) {
                actions[3 * phrase + i] = (short) codes[i];
            }
        }

        boolean call() {
            return HWAccess.nAdvancedTriggerCondition(conditionType, frameFormat, idEnabled, idValue1, idValue2,
                    idOperator, dataValue1, dataValue2, dataMask, dataOperator, dlc, timer0, timer1, counter0,
                    counter1, timerCounterOperator, PROTOCOL, SAMPLE_POINT, SJW, actions, ACK);
        }
    }

    static Stream<Arguments> advancedTriggers() {
        CanCondition frame = kind(CanConditionKind.FRAME_TYPE).frameFormat(FrameFormat.STANDARD)
                .identifier(CompareOperator.EQUAL, 0x123).build();
        CanCondition timer = kind(CanConditionKind.TIMER_0).compareWith(CompareOperator.EQUAL, 5000).build();
        AdvancedTrigger twoStates = AdvancedTrigger.builder()
                .state(0, AdvancedPhrase.of(frame, AdvancedAction.TIMER_0_ACTION_2, AdvancedAction.GO_TO_STATE_1))
                .state(1, AdvancedPhrase.of(timer, AdvancedAction.FIRE_TRIGGER_AND_STOP),
                        AdvancedPhrase.of(frame, AdvancedAction.GO_TO_STATE_0))
                .build();
        AdvancedArrays twoStatesArrays = new AdvancedArrays();
        twoStatesArrays.conditionType = shorts(2, 18, 14, 2, 18, 18);
        twoStatesArrays.idEnabled = new boolean[] {true, false, false, true, false, false};
        twoStatesArrays.idValue1 = new int[] {0x123, 0, 0, 0x123, 0, 0};
        twoStatesArrays.timer0[2] = 5000;
        twoStatesArrays.actions(0, 1, 12);
        twoStatesArrays.actions(2, 0);
        twoStatesArrays.actions(3, 11);

        // Every state with two phrases, four data conditions, a counter and a timer.
        CanCondition data = kind(CanConditionKind.DATA).data(CompareOperator.EQUAL, VALUE, MASK).build();
        CanCondition frameAndData = kind(CanConditionKind.FRAME_TYPE_AND_DATA).frameFormat(FrameFormat.EXTENDED)
                .identifier(CompareOperator.OPERATOR_4, 0x1ABCDE).data(CompareOperator.OPERATOR_2, OTHER, MASK)
                .build();
        CanCondition counter = kind(CanConditionKind.COUNTER_0).compareWith(CompareOperator.OPERATOR_2,
                0xFFFFFFFFL).build();
        CanCondition dataRange = kind(CanConditionKind.DATA)
                .dataRange(CompareOperator.IN_RANGE, OTHER, VALUE, MASK).build();
        CanCondition timer1 = kind(CanConditionKind.TIMER_1).compareWith(CompareOperator.OPERATOR_6,
                0xFFFFFFFFFFFFL).build();
        CanCondition withDlc = kind(CanConditionKind.FRAME_TYPE_DATA_AND_DLC).frameFormat(FrameFormat.STANDARD)
                .identifierRange(CompareOperator.OPERATOR_8, 0x10, 0x20).data(CompareOperator.EQUAL, VALUE, MASK)
                .dlc(3).build();
        AdvancedTrigger full = AdvancedTrigger.builder()
                .state(2, AdvancedPhrase.of(timer1, AdvancedAction.FIRE_TRIGGER_AND_STOP),
                        AdvancedPhrase.of(withDlc, AdvancedAction.GO_TO_STATE_0, AdvancedAction.COUNTER_1_ACTION_3))
                .state(0, AdvancedPhrase.of(data, AdvancedAction.GO_TO_STATE_1),
                        AdvancedPhrase.of(frameAndData, AdvancedAction.COUNTER_0_ACTION_1))
                .state(1, AdvancedPhrase.of(counter, AdvancedAction.GO_TO_STATE_2, AdvancedAction.TIMER_1_ACTION_4,
                        AdvancedAction.COUNTER_0_ACTION_2), AdvancedPhrase.of(dataRange))
                .build();
        AdvancedArrays fullArrays = new AdvancedArrays();
        fullArrays.conditionType = shorts(3, 4, 16, 3, 15, 5);
        fullArrays.frameFormat = shorts(1, 2, 1, 1, 1, 1);
        fullArrays.idEnabled = new boolean[] {false, true, false, false, false, true};
        fullArrays.idValue1 = new int[] {0, 0x1ABCDE, 0, 0, 0, 0x10};
        fullArrays.idValue2 = new int[] {0, 0, 0, 0, 0, 0x20};
        fullArrays.idOperator = shorts(1, 4, 1, 1, 1, 8);
        fullArrays.data(0, VALUE.bits(), VALUE.bits(), MASK.bits(), 1);
        fullArrays.data(1, OTHER.bits(), OTHER.bits(), MASK.bits(), 2);
        fullArrays.data(3, OTHER.bits(), VALUE.bits(), MASK.bits(), 7);
        fullArrays.data(5, VALUE.bits(), VALUE.bits(), MASK.bits(), 1);
        fullArrays.dlc[5] = 3;
        fullArrays.counter0[2] = 0xFFFFFFFFL;
        fullArrays.timer1[4] = 0xFFFFFFFFFFFFL;
        fullArrays.timerCounterOperator = shorts(1, 1, 2, 1, 6, 1);
        fullArrays.actions(0, 12);
        fullArrays.actions(1, 5);
        fullArrays.actions(2, 13, 4, 7);
        fullArrays.actions(4, 0);
        fullArrays.actions(5, 11, 10);
        return Stream.of(Arguments.of(twoStates, twoStatesArrays), Arguments.of(full, fullArrays));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("advancedTriggers")
    void advancedTriggerMakesTheRequestsOfItsHwAccessCall(AdvancedTrigger trigger, AdvancedArrays direct)
            throws IOException {
        assertSameRequests(() -> module.program(trigger), direct::call);
        assertSameRequests(() -> module.arm(trigger), () -> direct.call() && HWAccess.nStartFSM());
    }

    static Stream<Arguments> linTriggers() {
        short[] first = bytes(0x40);
        short[] mask = bytes(0xFF);
        return Stream.of(
                Arguments.of(LinTrigger.builder().identifier(CompareOperator.EQUAL, 0x21)
                        .data(CompareOperator.EQUAL, DataBytes.ofBits(0x40), DataBytes.ofBits(0xFF))
                        .checksumControl(1).build(),
                        (BooleanSupplier) () -> HWAccess.nLINTriggerCondition((short) 3, (short) 1, 0x21, 0,
                                (short) 1, first, first, mask, (short) 1, 0)),
                Arguments.of(LinTrigger.builder().identifierRange(CompareOperator.IN_RANGE, 20, 10)
                        .checksumControl(0).build(),
                        (BooleanSupplier) () -> HWAccess.nLINTriggerCondition((short) 1, (short) 0, 20, 10,
                                (short) 7, NONE, NONE, NONE, (short) 1, 0)),
                Arguments.of(LinTrigger.builder().dataRange(CompareOperator.OPERATOR_8, VALUE, OTHER, MASK)
                        .checksumControl(1).build(),
                        (BooleanSupplier) () -> HWAccess.nLINTriggerCondition((short) 2, (short) 1, 0, 0, (short) 1,
                                bytes(VALUE.bits()), bytes(OTHER.bits()), bytes(MASK.bits()), (short) 8, 0)),
                Arguments.of(LinTrigger.builder().errorInformation(0xF000000F).checksumControl(0).build(),
                        (BooleanSupplier) () -> HWAccess.nLINTriggerCondition((short) 4, (short) 0, 0, 0, (short) 1,
                                NONE, NONE, NONE, (short) 1, 0xF000000F)));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("linTriggers")
    void linTriggerMakesTheRequestsOfItsHwAccessCall(LinTrigger trigger, BooleanSupplier direct) throws IOException {
        assertSameRequests(() -> module.arm(trigger), direct);
    }

    @Test
    void runControlAndReadOutsMakeTheRequestsOfTheirHwAccessCalls() throws IOException {
        assertSameRequests(module::startCanMachine, HWAccess::nStartFSM);
        assertSameRequests(module::startLinMachine, HWAccess::nStartLINFSM);
        for (TimerCounter which : TimerCounter.values()) {
            assertSameRequests(() -> module.read(which), () -> HWAccess.nReadTimerCounterValue(which.code()) >= 0);
        }
        ModuleIdentity identity = module.identity();
        assertEquals(new ModuleIdentity(HWAccess.nReadHardwareInfo(1), HWAccess.nReadHardwareInfo(2),
                HWAccess.nReadHardwareInfo(3), HWAccess.nReadHardwareInfo(4), HWAccess.nReadHardwareInfo(5)),
                identity);
        assertSameRequests(module::identity, () -> {
            for (int selector = 1; selector <= 5; selector++) {
                HWAccess.nReadHardwareInfo(selector);
            }
            return true;
        });
    }

    // Each of these sets up a module of its own, which waits for a bus
    // clocking: they are compiled, and the tests above make their calls.
    private static final List<String> EXAMPLES_THAT_SET_UP_THE_BUS =
            Arrays.asList("zynModule1", "packageInfo1", "packageInfo2");

    @Test
    void theJavadocExamplesRun() throws ReflectiveOperationException {
        List<String> ran = new ArrayList<>();
        for (Method example : JavadocExamples.class.getDeclaredMethods()) {
            String name = example.getName();
            if (!Modifier.isPublic(example.getModifiers()) || EXAMPLES_THAT_SET_UP_THE_BUS.contains(name)) {
                continue;
            }
            try {
                example.invoke(null, example.getParameterCount() == 0 ? new Object[0] : new Object[] {module});
            } catch (InvocationTargetException e) {
                throw new AssertionError("the example " + name + " failed", e.getCause());
            }
            ran.add(name);
        }
        assertTrue(ran.containsAll(Arrays.asList("normalTrigger1", "logicalTrigger1", "advancedTrigger1",
                "linTrigger1", "canCondition1", "canBus1")), ran.toString());
    }
}
