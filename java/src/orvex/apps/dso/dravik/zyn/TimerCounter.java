package orvex.apps.dso.dravik.zyn;

/**
 * The module's two timers and two counters. The code is both the selector of
 * {@link orvex.apps.dso.dravik.hwcontrol.HWAccess#nReadTimerCounterValue(int)}
 * and the condition kind that compares the timer or counter in an Advanced
 * trigger ({@link CanConditionKind#TIMER_0} and the others). Their unit and
 * when they start or stop counting are not documented by the library.
 */
public enum TimerCounter {
    /** Code 14: timer 0, 48 bits ("TInfoTimer0", comparators "TRGEValueCanTimer0" and "TRLEValueCanTimer0"). */
    TIMER_0(14, 48),
    /** Code 15: timer 1, 48 bits ("TInfoTimer1"). */
    TIMER_1(15, 48),
    /** Code 16: counter 0, 32 bits ("TInfoCounter0"). */
    COUNTER_0(16, 32),
    /** Code 17: counter 1, 32 bits ("TInfoCounter1"). */
    COUNTER_1(17, 32);

    private final int code;
    private final int width;

    TimerCounter(int code, int width) {
        this.code = code;
        this.width = width;
    }

    /**
     * The selector and condition kind code.
     *
     * @return 14 to 17
     */
    public int code() {
        return code;
    }

    /**
     * How many bits the module holds of it.
     *
     * @return 48 for a timer, 32 for a counter
     */
    public int width() {
        return width;
    }

    /**
     * The largest value it holds.
     *
     * @return 2^48 - 1 for a timer, 2^32 - 1 for a counter
     */
    public long largestValue() {
        return (1L << width) - 1;
    }
}
