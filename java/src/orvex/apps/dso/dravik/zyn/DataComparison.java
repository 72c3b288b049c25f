package orvex.apps.dso.dravik.zyn;

import java.util.Objects;

/**
 * A test of a frame's data bytes under a mask, CAN or LIN: one value, or the
 * two ends of a range, with its operator. Made whole or not at all, so that
 * a refused setting leaves a builder as it was; immutable.
 */
final class DataComparison {
    final CompareOperator operator;
    final DataBytes first;
    // The value again for a single-value operator.
    final DataBytes second;
    final DataBytes mask;

    private DataComparison(CompareOperator operator, DataBytes first, DataBytes second, DataBytes mask) {
        this.operator = operator;
        this.first = first;
        this.second = second;
        this.mask = mask;
    }

    static DataComparison of(CompareOperator operator, DataBytes value, DataBytes mask) {
        CompareOperator checked = Check.singleValueOperator("data", operator, "use dataRange for a range");
        Check.notNull(value, "value");
        return new DataComparison(checked, value, value, Check.notNull(mask, "mask"));
    }

    static DataComparison range(CompareOperator operator, DataBytes first, DataBytes second, DataBytes mask) {
        CompareOperator checked = Check.rangeOperator("dataRange", operator, "data");
        Check.notNull(first, "first");
        Check.notNull(second, "second");
        return new DataComparison(checked, first, second, Check.notNull(mask, "mask"));
    }

    /** Copies the two values and the mask into short arrays of HWAccess, at offset. */
    void copyInto(short[] values1, short[] values2, short[] masks, int offset) {
        first.copyInto(values1, offset);
        second.copyInto(values2, offset);
        mask.copyInto(masks, offset);
    }

    void appendTo(StringBuilder text) {
        text.append(", data ").append(operator).append(' ').append(first);
        if (operator.isRange()) {
            text.append("..").append(second);
        }
        text.append(" mask ").append(mask);
    }

    @Override
    public boolean equals(Object other) {
        if (!(other instanceof DataComparison)) {
            return false;
        }
        DataComparison that = (DataComparison) other;
        return operator == that.operator && first.equals(that.first) && second.equals(that.second)
                && mask.equals(that.mask);
    }

    @Override
    public int hashCode() {
        return Objects.hash(operator, first, second, mask);
    }
}
