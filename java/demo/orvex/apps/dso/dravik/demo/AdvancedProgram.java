package orvex.apps.dso.dravik.demo;

import java.util.Arrays;

import orvex.apps.dso.dravik.hwcontrol.HWAccess;

/**
 * The parallel arrays of one Advanced CAN trigger: six phrases, three states
 * of two phrases each, three action codes a phrase. Starts with every phrase
 * unused and every action place empty.
 */
final class AdvancedProgram {
    static final int PHRASES = 6;
    static final int DATA_BYTES_PER_PHRASE = 8;
    static final int ACTIONS_PER_PHRASE = 3;

    static final short PHRASE_UNUSED = 18;
    static final short NO_ACTION = 14;

    // Condition kinds and action codes used by the demo.
    static final short FRAME_WITH_IDENTIFIER = 2;
    static final short TIMER0_CONDITION = 14;
    static final short FIRE_TRIGGER_AND_STOP = 0;
    static final short TIMER0_START = 1;
    static final short GO_TO_STATE_1 = 12;

    final short[] conditionType = filled(PHRASE_UNUSED);
    final short[] frameFormat = filled((short) 1);
    final boolean[] idEnabled = new boolean[PHRASES];
    final int[] idValue1 = new int[PHRASES];
    final int[] idValue2 = new int[PHRASES];
    final short[] idOperator = filled((short) 1);
    final short[] dataValue1 = new short[PHRASES * DATA_BYTES_PER_PHRASE];
    final short[] dataValue2 = new short[PHRASES * DATA_BYTES_PER_PHRASE];
    final short[] dataMask = new short[PHRASES * DATA_BYTES_PER_PHRASE];
    final short[] dataOperator = filled((short) 1);
    final short[] dlc = new short[PHRASES];
    final long[] timer0Value = new long[PHRASES];
    final long[] timer1Value = new long[PHRASES];
    final long[] counter0Value = new long[PHRASES];
    final long[] counter1Value = new long[PHRASES];
    final short[] timerCounterOperator = filled((short) 1);
    final short[] phraseActions = new short[PHRASES * ACTIONS_PER_PHRASE];

    AdvancedProgram() {
        Arrays.fill(phraseActions, NO_ACTION);
    }

    private static short[] filled(short value) {
        short[] result = new short[PHRASES];
        Arrays.fill(result, value);
        return result;
    }

    /** Gives phrase p up to three action codes; the other places stay empty. */
    void actions(int phrase, short... codes) {
        if (codes.length > ACTIONS_PER_PHRASE) {
            throw new IllegalArgumentException("a phrase carries at most " + ACTIONS_PER_PHRASE + " actions");
        }
        for (int place = 0; place < ACTIONS_PER_PHRASE; place++) {
            phraseActions[ACTIONS_PER_PHRASE * phrase + place] = place < codes.length ? codes[place] : NO_ACTION;
        }
    }

    boolean program(short busProtocol, int samplePointLocation, short syncJumpWidth, boolean ackEnable) {
        return HWAccess.nAdvancedTriggerCondition(conditionType, frameFormat, idEnabled, idValue1, idValue2,
                idOperator, dataValue1, dataValue2, dataMask, dataOperator, dlc, timer0Value, timer1Value,
                counter0Value, counter1Value, timerCounterOperator, busProtocol, samplePointLocation,
                syncJumpWidth, phraseActions, ackEnable);
    }
}
