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

    private static final DataBytes NO_DATA = DataBytes.ofBits(0);

    private final LinTriggerKind kind;
    private final int checksumControl;
    private final CompareOperator identifierOperator;
    private final int identifier1;
    private final int identifier2;
    private final CompareOperator dataOperator;
    private final DataBytes data1;
    private final DataBytes data2;
    private final DataBytes dataMask;
    private final int errorInformationMask;

    private LinTrigger(Builder builder, LinTriggerKind kind) {
        this.kind = kind;
        checksumControl = builder.checksumControl;
        identifierOperator = builder.identifierOperator;
        identifier1 = builder.identifier1;
        identifier2 = builder.identifier2;
        dataOperator = builder.dataOperator;
        data1 = builder.data1;
        data2 = builder.data2;
        dataMask = builder.dataMask;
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
        (data1 == null ? NO_DATA : data1).copyInto(value1, 0);
        (data2 == null ? NO_DATA : data2).copyInto(value2, 0);
        (dataMask == null ? NO_DATA : dataMask).copyInto(mask, 0);
        CompareOperator unread = CompareOperator.EQUAL;
        return HWAccess.nLINTriggerCondition((short) kind.code(), (short) checksumControl, identifier1,
                identifier2, (short) (identifierOperator == null ? unread : identifierOperator).code(), value1,
                value2, mask, (short) (dataOperator == null ? unread : dataOperator).code(),
                errorInformationMask);
    }

    @Override
    public boolean equals(Object other) {
        if (!(other instanceof LinTrigger)) {
            return false;
        }
        LinTrigger that = (LinTrigger) other;
        return kind == that.kind && checksumControl == that.checksumControl
                && identifierOperator == that.identifierOperator && identifier1 == that.identifier1
                && identifier2 == that.identifier2 && dataOperator == that.dataOperator
                && Objects.equals(data1, that.data1) && Objects.equals(data2, that.data2)
                && Objects.equals(dataMask, that.dataMask) && errorInformationMask == that.errorInformationMask;
    }

    @Override
    public int hashCode() {
        return Objects.hash(kind, checksumControl, identifierOperator, identifier1, identifier2, dataOperator, data1,
                data2, dataMask, errorInformationMask);
    }

    @Override
    public String toString() {
        StringBuilder text = new StringBuilder("LinTrigger[").append(kind).append(", checksumControl ")
                .append(checksumControl);
        if (identifierOperator != null) {
            text.append(", identifier ").append(identifierOperator).append(' ').append(Check.hex(identifier1));
            if (identifierOperator.isRange()) {
                text.append("..").append(Check.hex(identifier2));
            }
        }
        if (dataOperator != null) {
            text.append(", data ").append(dataOperator).append(' ').append(data1);
            if (dataOperator.isRange()) {
                text.append("..").append(data2);
            }
            text.append(" mask ").append(dataMask);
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
        private CompareOperator identifierOperator;
        private int identifier1;
        private int identifier2;
        private CompareOperator dataOperator;
        private DataBytes data1;
        private DataBytes data2;
        private DataBytes dataMask;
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
            identifierOperator = Check.singleValueOperator("identifier", operator, "use identifierRange for a range");
            identifier1 = checkedIdentifier("identifier", identifier);
            identifier2 = 0;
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
            identifierOperator = Check.rangeOperator("identifierRange", operator, "identifier");
            identifier1 = checkedIdentifier("identifierRange first", first);
            identifier2 = checkedIdentifier("identifierRange second", second);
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
            dataOperator = Check.singleValueOperator("data", operator, "use dataRange for a range");
            data1 = Check.notNull(value, "value");
            data2 = value;
            dataMask = Check.notNull(mask, "mask");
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
            dataOperator = Check.rangeOperator("dataRange", operator, "data");
            data1 = Check.notNull(first, "first");
            data2 = Check.notNull(second, "second");
            dataMask = Check.notNull(mask, "mask");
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
            boolean identifier = identifierOperator != null;
            boolean data = dataOperator != null;
            if (errorInformation) {
                if (identifier || data) {
                    throw new IllegalArgumentException("errorInformation: a LIN trigger compares the error "
                            + "information alone, not together with an identifier or data test");
                }
                return new LinTrigger(this, LinTriggerKind.ERROR_INFORMATION);
            }
            if (identifier && data) {
                return new LinTrigger(this, LinTriggerKind.IDENTIFIER_AND_DATA);
            }
            if (identifier) {
                return new LinTrigger(this, LinTriggerKind.IDENTIFIER);
            }
            if (data) {
                return new LinTrigger(this, LinTriggerKind.DATA);
            }
            throw new IllegalStateException("a LIN trigger needs a test: identifier, data or errorInformation");
        }

        private static int checkedIdentifier(String parameter, int value) {
            return (int) Check.hexRange(parameter, value, LARGEST_IDENTIFIER, "the 6-bit LIN frame identifier");
        }
    }
}
