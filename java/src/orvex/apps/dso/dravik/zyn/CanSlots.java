package orvex.apps.dso.dravik.zyn;

import java.util.Arrays;

/**
 * The parallel arrays of the CAN trigger methods of HWAccess for a number of
 * condition slots: element i of each array (elements 8i to 8i+7 of the data
 * arrays) belongs to slot i. A slot no condition fills is marked unused; the
 * values of a part a condition does not use are never read by the library.
 */
final class CanSlots {
    /** The conditionType of a slot no condition fills. */
    static final short UNUSED = 18;

    private static final short UNREAD_FRAME_FORMAT = (short) FrameFormat.EXTENDED.code();
    private static final short UNREAD_OPERATOR = (short) CompareOperator.EQUAL.code();

    final short[] conditionType;
    final short[] frameFormat;
    final boolean[] idEnabled;
    final int[] idValue1;
    final int[] idValue2;
    final short[] idOperator;
    final short[] dataValue1;
    final short[] dataValue2;
    final short[] dataMask;
    final short[] dataOperator;
    final short[] dlc;
    final long[] timer0Value;
    final long[] timer1Value;
    final long[] counter0Value;
    final long[] counter1Value;
    final short[] timerCounterOperator;

    CanSlots(int slots) {
        conditionType = filled(slots, UNUSED);
        frameFormat = filled(slots, UNREAD_FRAME_FORMAT);
        idEnabled = new boolean[slots];
        idValue1 = new int[slots];
        idValue2 = new int[slots];
        idOperator = filled(slots, UNREAD_OPERATOR);
        dataValue1 = new short[DataBytes.LENGTH * slots];
        dataValue2 = new short[DataBytes.LENGTH * slots];
        dataMask = new short[DataBytes.LENGTH * slots];
        dataOperator = filled(slots, UNREAD_OPERATOR);
        dlc = new short[slots];
        timer0Value = new long[slots];
        timer1Value = new long[slots];
        counter0Value = new long[slots];
        counter1Value = new long[slots];
        timerCounterOperator = filled(slots, UNREAD_OPERATOR);
    }

    long[] timerCounterValues(TimerCounter which) {
        switch (which) {
            case TIMER_0:
                return timer0Value;
            case TIMER_1:
                return timer1Value;
            case COUNTER_0:
                return counter0Value;
            default:
                return counter1Value;
        }
    }

    private static short[] filled(int length, short value) {
        short[] array = new short[length];
        Arrays.fill(array, value);
        return array;
    }
}
