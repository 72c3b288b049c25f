package orvex.apps.dso.dravik.zyn;

import java.util.Objects;

import orvex.apps.dso.dravik.hwcontrol.HWAccess;

/**
 * The LIN trigger: one LIN frame condition, on its identifier, its data,
 * both, or its error information. When armed ({@link ZynModule#arm(LinTrigger)})
 * the module's LIN machine fires the trigger output and stops when the
 * condition holds. The LIN bus takes the timing set before with
 * {@link ZynModule#setLinTiming(LinTiming)}. Made by a {@link Builder};
 * immutable.
 *
 * <p>With a {@code module} whose LIN timing is set, identifier 0x21 with the
 * first data byte 0x40:
 *
 * <pre>{@code
 * module.arm(LinTrigger.builder()
 *         .identifier(CompareOperator.EQUAL, 0x21)
 *         .data(CompareOperator.EQUAL, DataBytes.of(0x40, 0, 0, 0, 0, 0, 0, 0),
 *                 DataBytes.of(0xFF, 0, 0, 0, 0, 0, 0, 0))
 *         .checksumControl(1)
 *         .build());
 * }</pre>
 */
public final class LinTrigger {
    /** The largest LIN frame identifier (6 bits). */
    public static final int LARGEST_IDENTIFIER = 0x3F;

    private static final String LIN_IDENTIFIER = "the 6-bit LIN frame identifier";
    // What the library takes for a test the trigger does not make, and never reads.
    private static final IdentifierComparison UNREAD_IDENTIFIER =
            IdentifierComparison.of(CompareOperator.EQUAL, 0, LARGEST_IDENTIFIER, LIN_IDENTIFIER);
    private static final DataComparison UNREAD_DATA =
            DataComparison.of(CompareOperator.EQUAL, DataBytes.ofBits(0), DataBytes.ofBits(0));

    private final LinTriggerKind kind;
    private final int checksumControl;
    private final IdentifierComparison identifier;
    private final DataComparison data;
    private final int errorInformationMask;

    private LinTrigger(Builder builder, LinTriggerKind kind) {
        this.kind = kind;
        checksumControl = builder.checksumControl;
        identifier = builder.identifier;
        data = builder.data;
        errorInformationMask = builder.errorInformationMask;
    }

    /**
     * A builder without tests.
     *
     * @return an empty builder
     */
    public static Builder builder() {
        return new Builder();
    }

    /**
     * What the trigger compares, from the tests given.
     *
     * @return the kind
     */
    public LinTriggerKind kind() {
        return kind;
    }

    /** The HWAccess call that programs the trigger. */
    boolean program() {
        short[] value1 = new short[DataBytes.LENGTH];
        short[] value2 = new short[DataBytes.LENGTH];
        short[] mask = new short[DataBytes.LENGTH];
        IdentifierComparison comparedIdentifier = identifier == null ? UNREAD_IDENTIFIER : identifier;
        DataComparison comparedData = data == null ? UNREAD_DATA : data;
        comparedData.copyInto(value1, value2, mask, 0);
        return HWAccess.nLINTriggerCondition((short) kind.code(), (short) checksumControl, comparedIdentifier.first,
                comparedIdentifier.second, (short) comparedIdentifier.operator.code(), value1, value2, mask,
                (short) comparedData.operator.code(), errorInformationMask);
    }

    @Override
    public boolean equals(Object other) {
        if (!(other instanceof LinTrigger)) {
            return false;
        }
        LinTrigger that = (LinTrigger) other;
        return kind == that.kind && checksumControl == that.checksumControl
                && Objects.equals(identifier, that.identifier) && Objects.equals(data, that.data)
                && errorInformationMask == that.errorInformationMask;
    }

    @Override
    public int hashCode() {
        return Objects.hash(kind, checksumControl, identifier, data, errorInformationMask);
    }

    @Override
    public String toString() {
        StringBuilder text = new StringBuilder("LinTrigger[").append(kind).append(", checksumControl ")
                .append(checksumControl);
        if (identifier != null) {
            identifier.appendTo(text);
        }
        if (data != null) {
            data.appendTo(text);
        }
        if (kind == LinTriggerKind.ERROR_INFORMATION) {
            text.append(", error information mask ").append(Check.hex(errorInformationMask & 0xFFFFFFFFL));
        }
        return text.append(']').toString();
    }

    /**
     * Collects the tests: an identifier test, a data test, both, or the error
     * information alone; and the checksum control, which every LIN trigger
     * needs.
     */
    public static final class Builder {
        private int checksumControl = -1;
        private IdentifierComparison identifier;
        private DataComparison data;
        private boolean errorInformation;
        private int errorInformationMask;

        private Builder() {
        }

        /**
         * The value of the module's 1-bit field "LinProtocolChecksumCtrl";
         * which checksum each value selects is not documented by the library.
         *
         * @param value 0 or 1
         * @return this builder
         * @throws IllegalArgumentException for another value
         */
        public Builder checksumControl(int value) {
            checksumControl = (int) Check.range("checksumControl", value, 0, 1,
                    "the 1-bit field LinProtocolChecksumCtrl");
            return this;
        }

        /**
         * Compares the frame identifier with one value.
         *
         * @param operator a single-value operator
         * @param identifier 0 to 0x3F
         * @return this builder
         * @throws IllegalArgumentException for a range operator or an identifier outside 0 to 0x3F
         */
        public Builder identifier(CompareOperator operator, int identifier) {
            this.identifier = IdentifierComparison.of(operator, identifier, LARGEST_IDENTIFIER, LIN_IDENTIFIER);
            return this;
        }

        /**
         * Compares the frame identifier with a range; the ends may come in
         * either order.
         *
         * @param operator {@link CompareOperator#IN_RANGE} or {@link CompareOperator#OPERATOR_8}
         * @param first one end, 0 to 0x3F
         * @param second the other end, 0 to 0x3F
         * @return this builder
         * @throws IllegalArgumentException for a single-value operator or an end outside 0 to 0x3F
         */
        public Builder identifierRange(CompareOperator operator, int first, int second) {
            identifier = IdentifierComparison.range(operator, first, second, LARGEST_IDENTIFIER, LIN_IDENTIFIER);
            return this;
        }

        /**
         * Compares the frame data with one value under a mask.
         *
         * @param operator a single-value operator
         * @param value the data bytes
         * @param mask the mask
         * @return this builder
         * @throws IllegalArgumentException for a range operator
         */
        public Builder data(CompareOperator operator, DataBytes value, DataBytes mask) {
            data = DataComparison.of(operator, value, mask);
            return this;
        }

        /**
         * Compares the frame data with a range under a mask; the ends may come
         * in either order (ordered as unsigned 64-bit numbers, byte 7 the most
         * significant).
         *
         * @param operator {@link CompareOperator#IN_RANGE} or {@link CompareOperator#OPERATOR_8}
         * @param first one end
         * @param second the other end
         * @param mask the mask
         * @return this builder
         * @throws IllegalArgumentException for a single-value operator
         */
        public Builder dataRange(CompareOperator operator, DataBytes first, DataBytes second, DataBytes mask) {
            data = DataComparison.range(operator, first, second, mask);
            return this;
        }

        /**
         * Compares the frame error information under a 32-bit mask, instead of
         * an identifier or data test.
         *
         * @param mask the value of "TRMaskLinFrameErrorInfoMR"
         * @return this builder
         */
        public Builder errorInformation(int mask) {
            errorInformation = true;
            errorInformationMask = mask;
            return this;
        }

        /**
         * The trigger.
         *
         * @return the trigger
         * @throws IllegalStateException without checksum control, or without any test
         * @throws IllegalArgumentException for the error information together with an identifier
         *         or data test
         */
        public LinTrigger build() {
            if (checksumControl < 0) {
                throw new IllegalStateException("a LIN trigger needs checksumControl(0 or 1), the value of the "
                        + "field LinProtocolChecksumCtrl");
            }
            if (errorInformation) {
                if (identifier != null || data != null) {
                    throw new IllegalArgumentException("errorInformation: a LIN trigger compares the error "
                            + "information alone, not together with an identifier or data test");
                }
                return new LinTrigger(this, LinTriggerKind.ERROR_INFORMATION);
            }
            if (identifier != null && data != null) {
                return new LinTrigger(this, LinTriggerKind.IDENTIFIER_AND_DATA);
            }
            if (identifier != null) {
                return new LinTrigger(this, LinTriggerKind.IDENTIFIER);
            }
            if (data != null) {
                return new LinTrigger(this, LinTriggerKind.DATA);
            }
            throw new IllegalStateException("a LIN trigger needs a test: identifier, data or errorInformation");
        }
    }
}
