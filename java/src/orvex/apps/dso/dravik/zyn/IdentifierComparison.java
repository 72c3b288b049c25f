package orvex.apps.dso.dravik.zyn;

import java.util.Objects;

/**
 * A test of a frame identifier, CAN or LIN: one value, or the two ends of a
 * range, with its operator. Made whole or not at all, so that a refused
 * setting leaves a builder as it was; immutable.
 */
final class IdentifierComparison {
    final CompareOperator operator;
    final int first;
    // 0 for a single-value operator.
    final int second;

    private IdentifierComparison(CompareOperator operator, int first, int second) {
        this.operator = operator;
        this.first = first;
        this.second = second;
    }

    /** One value, 0 to largest; what names the field in a refusal. */
    static IdentifierComparison of(CompareOperator operator, int identifier, long largest, String what) {
        IdentifierComparison test = new IdentifierComparison(
                Check.singleValueOperator("identifier", operator, "use identifierRange for a range"), identifier, 0);
        test.requireWithin(largest, what);
        return test;
    }

    /** A range, each end 0 to largest; what names the field in a refusal. */
    static IdentifierComparison range(CompareOperator operator, int first, int second, long largest, String what) {
        IdentifierComparison test =
                new IdentifierComparison(Check.rangeOperator("identifierRange", operator, "identifier"), first, second);
        test.requireWithin(largest, what);
        return test;
    }

    /** Refuses an identifier beyond largest, naming it as the builder methods do. */
    void requireWithin(long largest, String what) {
        if (operator.isRange()) {
            Check.hexRange("identifierRange first", first, largest, what);
            Check.hexRange("identifierRange second", second, largest, what);
        } else {
            Check.hexRange("identifier", first, largest, what);
        }
    }

    void appendTo(StringBuilder text) {
        text.append(", identifier ").append(operator).append(' ').append(Check.hex(first));
        if (operator.isRange()) {
            text.append("..").append(Check.hex(second));
        }
    }

    @Override
    public boolean equals(Object other) {
        if (!(other instanceof IdentifierComparison)) {
            return false;
        }
        IdentifierComparison that = (IdentifierComparison) other;
        return operator == that.operator && first == that.first && second == that.second;
    }

    @Override
    public int hashCode() {
        return Objects.hash(operator, first, second);
    }
}
