package orvex.apps.dso.dravik.zyn;

/**
 * How a test compares a frame's identifier, its data, a LIN frame's
 * identifier or data, or a timer or counter with the values of the test. Its
 * code is the {@code idOperator}, {@code dataOperator} or
 * {@code timerCounterOperator} argument of
 * {@link orvex.apps.dso.dravik.hwcontrol.HWAccess}.
 *
 * <p>The module's evaluator receives an operand code, from which its operator
 * field is taken (the operand code divided by 4), and the comparator holds a
 * lower and an upper bound. The single-value operators load both bounds with
 * the value; the two range operators load the smaller of their two values as
 * the lower bound and the larger as the upper one (identifiers compared as
 * signed 32-bit numbers, data as unsigned 64-bit numbers). Only {@link #EQUAL}
 * and {@link #IN_RANGE} have a documented meaning; for the others the
 * constant says what the module is told, and what the module then tests is
 * not documented.
 */
public enum CompareOperator {
    /** Code 1: equal to the value. Operand code 8 (operator field 2); both bounds hold the value. */
    EQUAL(1, 8, false),
    /** Code 2: operand code 12 (operator field 3); both bounds hold the value. */
    OPERATOR_2(2, 12, false),
    /** Code 3: operand code 20 (operator field 5); both bounds hold the value. */
    OPERATOR_3(3, 20, false),
    /** Code 4: operand code 24 (operator field 6); both bounds hold the value. */
    OPERATOR_4(4, 24, false),
    /** Code 5: operand code 28 (operator field 7); both bounds hold the value. */
    OPERATOR_5(5, 28, false),
    /** Code 6: operand code 16 (operator field 4); both bounds hold the value. */
    OPERATOR_6(6, 16, false),
    /**
     * Code 7: within the range of the two values, ends included. The module
     * gets the operand code of {@link #EQUAL} (8) with the two ends as bounds.
     */
    IN_RANGE(7, 8, true),
    /**
     * Code 8: the range form of {@link #OPERATOR_2}: operand code 12 with the
     * two values as lower and upper bound.
     */
    OPERATOR_8(8, 12, true);

    private final int code;
    private final int operandCode;
    private final boolean range;

    CompareOperator(int code, int operandCode, boolean range) {
        this.code = code;
        this.operandCode = operandCode;
        this.range = range;
    }

    /**
     * The operator code {@code HWAccess} takes.
     *
     * @return 1 to 8
     */
    public int code() {
        return code;
    }

    /**
     * The operand code the module's evaluator receives.
     *
     * @return 8, 12, 16, 20, 24 or 28
     */
    public int operandCode() {
        return operandCode;
    }

    /**
     * Whether the operator compares with a range of two values.
     *
     * @return true for {@link #IN_RANGE} and {@link #OPERATOR_8}
     */
    public boolean isRange() {
        return range;
    }
}
