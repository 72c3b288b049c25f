package orvex.apps.dso.dravik.zyn;

import java.util.Objects;

/**
 * One CAN condition of a {@link NormalTrigger}, {@link LogicalTrigger} or
 * {@link AdvancedTrigger}: its kind and what that kind compares, the frame
 * format, an identifier test (one value or a range), a data test (data bytes,
 * a second value for a range, and a mask), the data length code, or a timer
 * or counter value. Made by a {@link Builder}, which takes only what the kind
 * uses; immutable.
 *
 * <pre>{@code
 * CanCondition frame = CanCondition.builder(CanConditionKind.FRAME_TYPE)
 *         .frameFormat(FrameFormat.STANDARD)
 *         .identifier(CompareOperator.EQUAL, 0x123)
 *         .build();
 * CanCondition data = CanCondition.builder(CanConditionKind.DATA)
 *         .data(CompareOperator.EQUAL, DataBytes.of(0x01, 0x02, 0, 0, 0, 0, 0, 0),
 *                 DataBytes.of(0xFF, 0xFF, 0, 0, 0, 0, 0, 0))
 *         .build();
 * }</pre>
 */
public final class CanCondition {
    private static final int LARGEST_DLC = 8;
    // Before build() knows the frame format, an identifier is checked against the wider one.
    private static final String ANY_FORMAT_IDENTIFIER = "a frame identifier";

    private final CanConditionKind kind;
    private final FrameFormat frameFormat;
    private final IdentifierComparison identifier;
    private final DataComparison data;
    private final int dlc;
    private final CompareOperator timerCounterOperator;
    private final long timerCounterValue;

    private CanCondition(Builder builder) {
        kind = builder.kind;
        frameFormat = builder.frameFormat;
        identifier = builder.identifier;
        data = builder.data;
        dlc = builder.dlc;
        timerCounterOperator = builder.timerCounterOperator;
        timerCounterValue = builder.timerCounterValue;
    }

    /**
     * A builder of a condition of one kind.
     *
     * @param kind the kind of condition
     * @return an empty builder
     */
    public static Builder builder(CanConditionKind kind) {
        return new Builder(Check.notNull(kind, "kind"));
    }

    /**
     * The kind of the condition.
     *
     * @return the kind
     */
    public CanConditionKind kind() {
        return kind;
    }

    /**
     * Whether the condition tests the frame's identifier.
     *
     * @return true when an identifier or identifier range was given
     */
    public boolean hasIdentifierTest() {
        return identifier != null;
    }

    /**
     * Refuses the kinds the Logical and Advanced programs do not write as
     * the Normal program does, and timers and counters where trigger takes none.
     */
    void requireSharedProgramWrites(String parameter, String trigger, boolean timersAndCounters) {
        if (!timersAndCounters) {
            refuseTimerCounter(parameter);
        }
        if (kind.normalTriggerOnly()) {
            throw new IllegalArgumentException(parameter + ": kind " + kind.described() + " is armed by a"
                    + " NormalTrigger only: in " + trigger + " the library writes no error-information test");
        }
        if (kind.frameTypeOnlyWithIdentifierInLogicalAndAdvanced() && identifier == null) {
            throw new IllegalArgumentException(parameter + ": kind " + kind.described() + " without an identifier"
                    + " test: in " + trigger + " the library writes the frame type only together with an identifier"
                    + " test (give one, or arm a NormalTrigger)");
        }
    }

    /** Refuses a timer or counter condition where a trigger takes none. */
    void refuseTimerCounter(String parameter) {
        if (kind.timerCounter() != null) {
            throw new IllegalArgumentException(parameter + ": kind " + kind.described()
                    + " compares a timer or counter, which only an AdvancedTrigger does");
        }
    }

    /** Puts the condition into slot of the arrays HWAccess takes. */
    void putInto(CanSlots slots, int slot) {
        slots.conditionType[slot] = (short) kind.code();
        if (frameFormat != null) {
            slots.frameFormat[slot] = (short) frameFormat.code();
        }
        if (identifier != null) {
            slots.idEnabled[slot] = true;
            slots.idValue1[slot] = identifier.first;
            slots.idValue2[slot] = identifier.second;
            slots.idOperator[slot] = (short) identifier.operator.code();
        }
        if (data != null) {
            data.copyInto(slots.dataValue1, slots.dataValue2, slots.dataMask, DataBytes.LENGTH * slot);
            slots.dataOperator[slot] = (short) data.operator.code();
        }
        if (dlc >= 0) {
            slots.dlc[slot] = (short) dlc;
        }
        TimerCounter compared = kind.timerCounter();
        if (compared != null) {
            slots.timerCounterValues(compared)[slot] = timerCounterValue;
            slots.timerCounterOperator[slot] = (short) timerCounterOperator.code();
        }
    }

    @Override
    public boolean equals(Object other) {
        if (!(other instanceof CanCondition)) {
            return false;
        }
        CanCondition that = (CanCondition) other;
        return kind == that.kind && frameFormat == that.frameFormat && Objects.equals(identifier, that.identifier)
                && Objects.equals(data, that.data) && dlc == that.dlc
                && timerCounterOperator == that.timerCounterOperator && timerCounterValue == that.timerCounterValue;
    }

    @Override
    public int hashCode() {
        return Objects.hash(kind, frameFormat, identifier, data, dlc, timerCounterOperator, timerCounterValue);
    }

    @Override
    public String toString() {
        StringBuilder text = new StringBuilder("CanCondition[").append(kind.described());
        if (frameFormat != null) {
            text.append(", ").append(frameFormat);
        }
        if (identifier != null) {
            identifier.appendTo(text);
        }
        if (data != null) {
            data.appendTo(text);
        }
        if (dlc >= 0) {
            text.append(", dlc ").append(dlc);
        }
        if (timerCounterOperator != null) {
            text.append(", ").append(timerCounterOperator).append(' ').append(timerCounterValue);
        }
        return text.append(']').toString();
    }

    /**
     * Collects what a condition of one kind compares. Each method refuses at
     * once what the kind does not compare, or a value the module cannot hold;
     * {@link #build()} refuses a condition that lacks a part its kind needs.
     */
    public static final class Builder {
        private final CanConditionKind kind;
        private FrameFormat frameFormat;
        private IdentifierComparison identifier;
        private DataComparison data;
        private int dlc = -1;
        private CompareOperator timerCounterOperator;
        private long timerCounterValue;

        private Builder(CanConditionKind kind) {
            this.kind = kind;
        }

        /**
         * The frame format: needed by the kinds that test the frame type
         * ({@link CanConditionKind#takesFrameFormat()}), and it decides the
         * identifier's width.
         *
         * @param format standard or extended
         * @return this builder
         * @throws IllegalArgumentException for a kind without frame type
         */
        public Builder frameFormat(FrameFormat format) {
            refuseUnless(kind.takesFrameFormat(), "frameFormat", "tests no frame type");
            frameFormat = Check.notNull(format, "frameFormat");
            return this;
        }

        /**
         * Compares the frame's identifier with one value.
         *
         * @param operator a single-value operator (not {@link CompareOperator#IN_RANGE} or
         *        {@link CompareOperator#OPERATOR_8})
         * @param identifier 0 to 0x7FF for a standard frame, 0 to 0x1FFFFFFF for an extended one
         * @return this builder
         * @throws IllegalArgumentException for a kind without identifier test, a range operator, or
         *         an identifier outside 0 to 0x1FFFFFFF ({@link #build()} checks it against the
         *         frame format)
         */
        public Builder identifier(CompareOperator operator, int identifier) {
            refuseUnless(kind.takesIdentifier(), "identifier", "takes no identifier test");
            this.identifier = IdentifierComparison.of(operator, identifier, FrameFormat.EXTENDED.largestIdentifier(),
                    ANY_FORMAT_IDENTIFIER);
            return this;
        }

        /**
         * Compares the frame's identifier with a range; the ends may come in
         * either order.
         *
         * @param operator {@link CompareOperator#IN_RANGE} or {@link CompareOperator#OPERATOR_8}
         * @param first one end
         * @param second the other end
         * @return this builder
         * @throws IllegalArgumentException for a kind without identifier test, a single-value operator,
         *         or an end outside 0 to 0x1FFFFFFF ({@link #build()} checks them against the frame
         *         format)
         */
        public Builder identifierRange(CompareOperator operator, int first, int second) {
            refuseUnless(kind.takesIdentifier(), "identifierRange", "takes no identifier test");
            identifier = IdentifierComparison.range(operator, first, second, FrameFormat.EXTENDED.largestIdentifier(),
                    ANY_FORMAT_IDENTIFIER);
            return this;
        }

        /**
         * Compares the frame's data bytes with one value under a mask.
         *
         * @param operator a single-value operator
         * @param value the data bytes
         * @param mask the mask
         * @return this builder
         * @throws IllegalArgumentException for a kind without data test or a range operator
         */
        public Builder data(CompareOperator operator, DataBytes value, DataBytes mask) {
            refuseUnless(kind.takesData(), "data", "compares no data");
            data = DataComparison.of(operator, value, mask);
            return this;
        }

        /**
         * Compares the frame's data bytes with a range under a mask; the ends
         * may come in either order (they are ordered as unsigned 64-bit
         * numbers, byte 7 the most significant).
         *
         * @param operator {@link CompareOperator#IN_RANGE} or {@link CompareOperator#OPERATOR_8}
         * @param first one end
         * @param second the other end
         * @param mask the mask
         * @return this builder
         * @throws IllegalArgumentException for a kind without data test or a single-value operator
         */
        public Builder dataRange(CompareOperator operator, DataBytes first, DataBytes second, DataBytes mask) {
            refuseUnless(kind.takesData(), "dataRange", "compares no data");
            data = DataComparison.range(operator, first, second, mask);
            return this;
        }

        /**
         * The data length code to match.
         *
         * @param code 0 to 8
         * @return this builder
         * @throws IllegalArgumentException for a kind without data length code, or a code outside 0 to 8
         */
        public Builder dlc(int code) {
            refuseUnless(kind.takesDlc(), "dlc", "compares no data length code");
            dlc = (int) Check.range("dlc", code, 0, LARGEST_DLC, "a CAN data length code");
            return this;
        }

        /**
         * The value a timer or counter condition compares with (both bounds of
         * its comparator receive it).
         *
         * @param operator a single-value operator
         * @param value 0 to 2^48 - 1 for a timer, 0 to 2^32 - 1 for a counter
         * @return this builder
         * @throws IllegalArgumentException for a kind without timer or counter, a range operator or a
         *         value the timer or counter does not hold
         */
        public Builder compareWith(CompareOperator operator, long value) {
            TimerCounter compared = kind.timerCounter();
            refuseUnless(compared != null, "compareWith", "compares no timer or counter");
            CompareOperator checked = Check.singleValueOperator("compareWith", operator,
                    "a timer or counter is compared with one value");
            timerCounterValue = Check.hexRange("compareWith value", value, compared.largestValue(),
                    "the " + compared.width() + " bits of " + compared);
            timerCounterOperator = checked;
            return this;
        }

        /**
         * The condition.
         *
         * @return the condition
         * @throws IllegalStateException when a part the kind needs was not given
         * @throws IllegalArgumentException for an identifier wider than the frame format's
         */
        public CanCondition build() {
            requirePart(!kind.takesFrameFormat() || frameFormat != null, "frameFormat(...)");
            requirePart(!kind.takesData() || data != null, "data(...) or dataRange(...)");
            requirePart(!kind.takesDlc() || dlc >= 0, "dlc(...)");
            requirePart(kind.timerCounter() == null || timerCounterOperator != null, "compareWith(...)");
            if (identifier != null) {
                identifier.requireWithin(frameFormat.largestIdentifier(), "the identifier of a " + frameFormat
                        + " frame");
            }
            return new CanCondition(this);
        }

        private void refuseUnless(boolean allowed, String parameter, String why) {
            if (!allowed) {
                throw new IllegalArgumentException(parameter + ": a condition of kind " + kind.described() + " "
                        + why);
            }
        }

        private void requirePart(boolean given, String part) {
            if (!given) {
                throw new IllegalStateException("a condition of kind " + kind.described() + " needs " + part);
            }
        }
    }
}
