package orvex.apps.dso.dravik.zyn;

import java.util.Arrays;
import java.util.Collections;
import java.util.List;

import orvex.apps.dso.dravik.hwcontrol.HWAccess;

/**
 * The Advanced CAN trigger: the module's whole CAN state machine, with three
 * states of one or two phrases each. Phrase i (0 or 1) of state s is the
 * module's phrase 2s + i; a state watches its phrases, and a phrase whose
 * condition holds takes its actions: fire the trigger output and stop the
 * machine, act on a timer or counter, or go to another state. Immutable.
 *
 * <p>Which state the started machine begins in is not documented by the
 * library; its Normal and Logical programs, which run after the same start,
 * use state 0 alone. So state 0 must hold a phrase, and so must every state an
 * action leads to. The module's comparators set the other limits: timer and
 * counter conditions only in states 1 and 2 (phrases 2 to 5, comparators 0 to
 * 3), and no more than four data conditions (kinds 3 to 5) in one program.
 * Conditions of kinds 7 to 12, and of kinds 2, 4 and 5 without an identifier
 * test, are refused: for them the Advanced program writes less than the kind
 * stands for (see {@link CanConditionKind}).
 *
 * <p>{@link ZynModule#program(AdvancedTrigger)} leaves the CAN machine
 * stopped until {@link ZynModule#startCanMachine()};
 * {@link ZynModule#arm(AdvancedTrigger)} does both. With a {@code module}
 * whose CAN bus is set up: on identifier 0x123 give timer 0 action 2 and
 * go to state 1, where timer 0 equal to 5000 fires the trigger output and the
 * next 0x123 leads back to state 0:
 *
 * <pre>{@code
 * CanCondition frame = CanCondition.builder(CanConditionKind.FRAME_TYPE)
 *         .frameFormat(FrameFormat.STANDARD)
 *         .identifier(CompareOperator.EQUAL, 0x123)
 *         .build();
 * CanCondition timer = CanCondition.builder(CanConditionKind.TIMER_0)
 *         .compareWith(CompareOperator.EQUAL, 5000)
 *         .build();
 * module.arm(AdvancedTrigger.builder()
 *         .state(0, AdvancedPhrase.of(frame, AdvancedAction.TIMER_0_ACTION_2, AdvancedAction.GO_TO_STATE_1))
 *         .state(1, AdvancedPhrase.of(timer, AdvancedAction.FIRE_TRIGGER_AND_STOP),
 *                 AdvancedPhrase.of(frame, AdvancedAction.GO_TO_STATE_0))
 *         .build());
 * }</pre>
 */
public final class AdvancedTrigger {
    /** The states of the module's CAN machine. */
    public static final int STATES = 3;
    /** The phrases one state watches. */
    public static final int PHRASES_PER_STATE = 2;
    /** The data comparators, and so the most data conditions a program holds. */
    public static final int DATA_COMPARATORS = 4;
    /** The first state whose phrases have a timer and counter comparator. */
    public static final int FIRST_TIMER_COUNTER_STATE = 1;

    private static final int PHRASES = STATES * PHRASES_PER_STATE;

    // Phrase 2s + i, or null where a state has no such phrase.
    private final AdvancedPhrase[] phrases;

    private AdvancedTrigger(AdvancedPhrase[] phrases) {
        this.phrases = phrases;
    }

    /**
     * A builder without states.
     *
     * @return an empty builder
     */
    public static Builder builder() {
        return new Builder();
    }

    /**
     * The phrases of one state.
     *
     * @param state 0 to 2
     * @return its one or two phrases; empty for a state the trigger does not use
     */
    public List<AdvancedPhrase> state(int state) {
        Check.range("state", state, 0, STATES - 1, "the Advanced trigger's states");
        AdvancedPhrase first = phrases[PHRASES_PER_STATE * state];
        AdvancedPhrase second = phrases[PHRASES_PER_STATE * state + 1];
        if (first == null) {
            return Collections.emptyList();
        }
        return second == null ? Collections.singletonList(first) : Collections.unmodifiableList(
                Arrays.asList(first, second));
    }

    /** The HWAccess call that programs the trigger on bus. */
    boolean program(CanBus bus) {
        CanSlots slots = new CanSlots(PHRASES);
        short[] phraseActions = new short[AdvancedPhrase.MAX_ACTIONS * PHRASES];
        Arrays.fill(phraseActions, AdvancedAction.NONE);
        for (int p = 0; p < PHRASES; p++) {
            if (phrases[p] != null) {
                phrases[p].condition().putInto(slots, p);
                phrases[p].putActionsInto(phraseActions, p);
            }
        }
        return HWAccess.nAdvancedTriggerCondition(slots.conditionType, slots.frameFormat, slots.idEnabled,
                slots.idValue1, slots.idValue2, slots.idOperator, slots.dataValue1, slots.dataValue2,
                slots.dataMask, slots.dataOperator, slots.dlc, slots.timer0Value, slots.timer1Value,
                slots.counter0Value, slots.counter1Value, slots.timerCounterOperator, bus.protocolCode(),
                bus.samplePoint(), bus.syncJumpWidthCode(), phraseActions, bus.acknowledge());
    }

    @Override
    public boolean equals(Object other) {
        return other instanceof AdvancedTrigger && Arrays.equals(phrases, ((AdvancedTrigger) other).phrases);
    }

    @Override
    public int hashCode() {
        return Arrays.hashCode(phrases);
    }

    @Override
    public String toString() {
        StringBuilder text = new StringBuilder("AdvancedTrigger[");
        for (int s = 0; s < STATES; s++) {
            text.append(s == 0 ? "" : ", ").append("state ").append(s).append(' ').append(state(s));
        }
        return text.append(']').toString();
    }

    /** Collects the states; {@link #build()} checks the program against the module's limits. */
    public static final class Builder {
        // A given state always has its first phrase.
        private final AdvancedPhrase[] phrases = new AdvancedPhrase[PHRASES];

        private Builder() {
        }

        /**
         * A state that watches one phrase.
         *
         * @param state 0 to 2
         * @param phrase the phrase
         * @return this builder
         * @throws IllegalArgumentException for a state outside 0 to 2, or one given before
         */
        public Builder state(int state, AdvancedPhrase phrase) {
            return put(state, Check.notNull(phrase, "phrase"), null);
        }

        /**
         * A state that watches two phrases.
         *
         * @param state 0 to 2
         * @param first the state's first phrase
         * @param second its second phrase
         * @return this builder
         * @throws IllegalArgumentException for a state outside 0 to 2, or one given before
         */
        public Builder state(int state, AdvancedPhrase first, AdvancedPhrase second) {
            return put(state, Check.notNull(first, "first"), Check.notNull(second, "second"));
        }

        /**
         * The trigger.
         *
         * @return the trigger
         * @throws IllegalArgumentException for a program beyond the module's limits: no phrase in
         *         state 0, an action leading to a state without phrases, a timer or counter condition
         *         in state 0, more than four data conditions, or a condition the Advanced program
         *         does not write as its kind stands for
         */
        public AdvancedTrigger build() {
            if (!given(0)) {
                throw new IllegalArgumentException("state 0 has no phrase: the machine's programs begin in "
                        + "state 0");
            }
            int dataConditions = 0;
            for (int p = 0; p < PHRASES; p++) {
                AdvancedPhrase phrase = phrases[p];
                if (phrase == null) {
                    continue;
                }
                int state = p / PHRASES_PER_STATE;
                String where = "state " + state + " phrase " + (p % PHRASES_PER_STATE);
                CanCondition condition = phrase.condition();
                condition.requireSharedProgramWrites(where, "an AdvancedTrigger", true);
                if (condition.kind().timerCounter() != null && state < FIRST_TIMER_COUNTER_STATE) {
                    throw new IllegalArgumentException(where + ": kind " + condition.kind().described()
                            + " in state " + state + ", outside states " + FIRST_TIMER_COUNTER_STATE + " to "
                            + (STATES - 1) + " (the module's timer and counter comparators 0 to 3 belong to "
                            + "phrases 2 to 5)");
                }
                if (condition.kind().takesData()) {
                    dataConditions++;
                }
                for (AdvancedAction action : phrase.actions()) {
                    int next = action.nextState();
                    if (next >= 0 && !given(next)) {
                        throw new IllegalArgumentException(where + ": " + action + " leads to state " + next
                                + ", which has no phrase");
                    }
                }
            }
            Check.range("data conditions (kinds 3 to 5)", dataConditions, 0, DATA_COMPARATORS,
                    "the module's " + DATA_COMPARATORS + " data comparators");
            return new AdvancedTrigger(phrases.clone());
        }

        private Builder put(int state, AdvancedPhrase first, AdvancedPhrase second) {
            Check.range("state", state, 0, STATES - 1, "the Advanced trigger's states");
            if (given(state)) {
                throw new IllegalArgumentException("state " + state + " is given twice");
            }
            phrases[PHRASES_PER_STATE * state] = first;
            phrases[PHRASES_PER_STATE * state + 1] = second;
            return this;
        }

        private boolean given(int state) {
            return phrases[PHRASES_PER_STATE * state] != null;
        }
    }
}
