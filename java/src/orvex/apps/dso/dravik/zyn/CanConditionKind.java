package orvex.apps.dso.dravik.zyn;

/**
 * The kinds of CAN condition: the {@code conditionType} argument of the CAN
 * trigger methods of {@link orvex.apps.dso.dravik.hwcontrol.HWAccess}. Each
 * constant says what the module is told; where the library does not document
 * what the module then watches for (which event, which error), the constant is
 * named after the value the module receives.
 *
 * <p>The Logical and Advanced triggers write less than the Normal trigger for
 * some kinds: they write the frame type of kinds 2, 4 and 5 only together with
 * an identifier test, and no error-information test at all (kinds 7 to 12).
 * {@link LogicalTrigger} and {@link AdvancedTrigger} therefore refuse kinds 7
 * to 12, and kinds 2, 4 and 5 without an identifier test. The timer and
 * counter kinds 14 to 17 belong to the Advanced trigger alone.
 */
public enum CanConditionKind {
    /**
     * Code 1: an event on the bus. Event-type comparator 0
     * ("TRMaskCanEventTypeMR") gets the mask 4 and the phrase's event
     * evaluator is switched on; which event that mask selects is not
     * documented.
     */
    EVENT(1, Parts.NONE),
    /**
     * Code 2: a frame of the given format: frame-type mask 4 (standard) or 8
     * (extended), with the identifier when an identifier test is given.
     */
    FRAME_TYPE(2, Parts.FRAME | Parts.IDENTIFIER | Parts.FRAME_ONLY_WITH_IDENTIFIER),
    /** Code 3: the frame's data bytes under a mask. */
    DATA(3, Parts.DATA),
    /** Code 4: the frame type (and the identifier, when given) and the data bytes. */
    FRAME_TYPE_AND_DATA(4, Parts.FRAME | Parts.IDENTIFIER | Parts.DATA | Parts.FRAME_ONLY_WITH_IDENTIFIER),
    /** Code 5: as {@link #FRAME_TYPE_AND_DATA}, and the data length code. */
    FRAME_TYPE_DATA_AND_DLC(5,
            Parts.FRAME | Parts.IDENTIFIER | Parts.DATA | Parts.DLC | Parts.FRAME_ONLY_WITH_IDENTIFIER),
    /**
     * Code 6: frame-type code 3 (standard format, mask 16) or 4 (extended
     * format, mask 32), with the identifier when given; which frames these
     * codes select is not documented.
     */
    FRAME_TYPE_CODE_3_OR_4(6, Parts.FRAME | Parts.IDENTIFIER),
    /** Code 7: bit 14 of the error-information mask ("TRMaskCanFrameErrorInfoMR" 16384). */
    ERROR_INFO_BIT_14(7, Parts.NORMAL_ONLY),
    /** Code 8: bit 3 of the error-information mask (8). */
    ERROR_INFO_BIT_3(8, Parts.NORMAL_ONLY),
    /** Code 9: bit 5 of the error-information mask (32), with the frame type and, when given, the identifier. */
    ERROR_INFO_BIT_5_WITH_FRAME(9, Parts.FRAME | Parts.IDENTIFIER | Parts.NORMAL_ONLY),
    /** Code 10: bit 0 of the error-information mask (1). */
    ERROR_INFO_BIT_0(10, Parts.NORMAL_ONLY),
    /** Code 11: bit 2 of the error-information mask (4), with the frame type and, when given, the identifier. */
    ERROR_INFO_BIT_2_WITH_FRAME(11, Parts.FRAME | Parts.IDENTIFIER | Parts.NORMAL_ONLY),
    /** Code 12: bit 6 of the error-information mask (64), with the frame type and, when given, the identifier. */
    ERROR_INFO_BIT_6_WITH_FRAME(12, Parts.FRAME | Parts.IDENTIFIER | Parts.NORMAL_ONLY),
    /** Code 13: bit 1 of the frame-type mask ("TRMaskCanFrameTypeMR" 2). */
    FRAME_TYPE_MASK_BIT_1(13, Parts.NONE),
    /** Code 14: timer 0 compared with a value (Advanced trigger, states 1 and 2). */
    TIMER_0(14, Parts.TIMER_COUNTER),
    /** Code 15: timer 1 compared with a value (Advanced trigger, states 1 and 2). */
    TIMER_1(15, Parts.TIMER_COUNTER),
    /** Code 16: counter 0 compared with a value (Advanced trigger, states 1 and 2). */
    COUNTER_0(16, Parts.TIMER_COUNTER),
    /** Code 17: counter 1 compared with a value (Advanced trigger, states 1 and 2). */
    COUNTER_1(17, Parts.TIMER_COUNTER);

    /** What a kind takes, as bits. */
    private static final class Parts {
        static final int NONE = 0;
        static final int FRAME = 1;
        static final int IDENTIFIER = 1 << 1;
        static final int DATA = 1 << 2;
        static final int DLC = 1 << 3;
        static final int TIMER_COUNTER = 1 << 4;
        static final int NORMAL_ONLY = 1 << 5;
        static final int FRAME_ONLY_WITH_IDENTIFIER = 1 << 6;

        private Parts() {
        }
    }

    private final int code;
    private final int parts;

    CanConditionKind(int code, int parts) {
        this.code = code;
        this.parts = parts;
    }

    /**
     * The {@code conditionType} code.
     *
     * @return 1 to 17
     */
    public int code() {
        return code;
    }

    /**
     * Whether the kind tests the frame type, so that a condition of it needs
     * a {@link FrameFormat}.
     *
     * @return true for kinds 2, 4, 5, 6, 9, 11 and 12
     */
    public boolean takesFrameFormat() {
        return has(Parts.FRAME);
    }

    /**
     * Whether the library programs an identifier test for the kind.
     *
     * @return true for kinds 2, 4, 5, 6, 9, 11 and 12
     */
    public boolean takesIdentifier() {
        return has(Parts.IDENTIFIER);
    }

    /**
     * Whether the kind compares data bytes.
     *
     * @return true for kinds 3, 4 and 5
     */
    public boolean takesData() {
        return has(Parts.DATA);
    }

    /**
     * Whether the kind compares the data length code.
     *
     * @return true for kind 5
     */
    public boolean takesDlc() {
        return has(Parts.DLC);
    }

    /**
     * The timer or counter the kind compares.
     *
     * @return the timer or counter of kinds 14 to 17; null for the others
     */
    public TimerCounter timerCounter() {
        for (TimerCounter candidate : TimerCounter.values()) {
            if (candidate.code() == code) {
                return candidate;
            }
        }
        return null;
    }

    /**
     * Whether only the Normal trigger programs the kind (the error kinds).
     *
     * @return true for kinds 7 to 12
     */
    public boolean normalTriggerOnly() {
        return has(Parts.NORMAL_ONLY);
    }

    /**
     * Whether the Logical and Advanced triggers write the kind's frame type
     * only together with an identifier test.
     *
     * @return true for kinds 2, 4 and 5
     */
    public boolean frameTypeOnlyWithIdentifierInLogicalAndAdvanced() {
        return has(Parts.FRAME_ONLY_WITH_IDENTIFIER);
    }

    /**
     * The kind's name with its code, as messages show it.
     *
     * @return for example {@code "DATA (3)"}
     */
    String described() {
        return name() + " (" + code + ")";
    }

    private boolean has(int part) {
        return (parts & part) != 0;
    }
}
