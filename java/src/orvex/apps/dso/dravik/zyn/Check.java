package orvex.apps.dso.dravik.zyn;

import java.util.Locale;
import java.util.Objects;

/** The argument checks of this package: each failure names the parameter, the value and the range. */
final class Check {
    private Check() {
    }

    static <T> T notNull(T value, String parameter) {
        return Objects.requireNonNull(value, parameter + " is null");
    }

    /** value within min to max, shown in decimal. */
    static long range(String parameter, long value, long min, long max, String what) {
        if (value < min || value > max) {
            throw new IllegalArgumentException(parameter + " is " + value + ", outside " + min + " to " + max
                    + " (" + what + ")");
        }
        return value;
    }

    /** value within 0 to max, shown in hexadecimal as well. */
    static long hexRange(String parameter, long value, long max, String what) {
        if (value < 0 || value > max) {
            throw new IllegalArgumentException(parameter + " is " + hex(value) + " (" + value + "), outside 0 to "
                    + hex(max) + " (" + what + ")");
        }
        return value;
    }

    /** A single-value operator; hint says what to do with a range operator. */
    static CompareOperator singleValueOperator(String parameter, CompareOperator operator, String hint) {
        notNull(operator, parameter + " operator");
        if (operator.isRange()) {
            throw new IllegalArgumentException(parameter + " operator is " + operator
                    + ", outside the single-value operators EQUAL and OPERATOR_2 to OPERATOR_6 (" + hint + ")");
        }
        return operator;
    }

    /** A range operator; singleMethod is the method that takes one value. */
    static CompareOperator rangeOperator(String parameter, CompareOperator operator, String singleMethod) {
        notNull(operator, parameter + " operator");
        if (!operator.isRange()) {
            throw new IllegalArgumentException(parameter + " operator is " + operator
                    + ", outside the range operators IN_RANGE and OPERATOR_8 (use " + singleMethod
                    + " for one value)");
        }
        return operator;
    }

    static String hex(long value) {
        String digits = Long.toHexString(Math.abs(value)).toUpperCase(Locale.ROOT);
        return (value < 0 ? "-0x" : "0x") + digits;
    }
}
