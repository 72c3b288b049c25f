package orvex.apps.dso.dravik.zyn;

/**
 * What a phrase of an {@link AdvancedTrigger} does when its condition holds:
 * the action codes of the {@code phraseActions} argument of
 * {@link orvex.apps.dso.dravik.hwcontrol.HWAccess#nAdvancedTriggerCondition}.
 * Each constant says which action register of the phrase it sets and to what.
 * What the timer and counter values do inside the module is not documented
 * by the library, so those constants are named after the value.
 *
 * <p>A phrase without a state action stays in its own state; one without
 * {@link #FIRE_TRIGGER_AND_STOP} does not fire the trigger output. Two actions
 * of one phrase never set the same register (the library would keep the one
 * of the smaller code): {@link AdvancedPhrase} refuses that.
 */
public enum AdvancedAction {
    /** Code 0: fire the trigger output and stop the machine ("TPCanActionTriggerOut" 3, "TPCanActionStopFsm" 1). */
    FIRE_TRIGGER_AND_STOP(0, Target.TRIGGER_OUTPUT),
    /** Code 1: "TPCanActionTimer0" 2. */
    TIMER_0_ACTION_2(1, Target.TIMER_0),
    /** Code 2: "TPCanActionTimer1" 2. */
    TIMER_1_ACTION_2(2, Target.TIMER_1),
    /** Code 3: "TPCanActionTimer0" 4. */
    TIMER_0_ACTION_4(3, Target.TIMER_0),
    /** Code 4: "TPCanActionTimer1" 4. */
    TIMER_1_ACTION_4(4, Target.TIMER_1),
    /** Code 5: "TPCanActionCounter0" 1. */
    COUNTER_0_ACTION_1(5, Target.COUNTER_0),
    /** Code 6: "TPCanActionCounter1" 1. */
    COUNTER_1_ACTION_1(6, Target.COUNTER_1),
    /** Code 7: "TPCanActionCounter0" 2. */
    COUNTER_0_ACTION_2(7, Target.COUNTER_0),
    /** Code 8: "TPCanActionCounter1" 2. */
    COUNTER_1_ACTION_2(8, Target.COUNTER_1),
    /** Code 9: "TPCanActionCounter0" 3. */
    COUNTER_0_ACTION_3(9, Target.COUNTER_0),
    /** Code 10: "TPCanActionCounter1" 3. */
    COUNTER_1_ACTION_3(10, Target.COUNTER_1),
    /** Code 11: go to state 0 ("TPCanActionState" 0). */
    GO_TO_STATE_0(11, Target.STATE),
    /** Code 12: go to state 1 ("TPCanActionState" 1). */
    GO_TO_STATE_1(12, Target.STATE),
    /** Code 13: go to state 2 ("TPCanActionState" 2). */
    GO_TO_STATE_2(13, Target.STATE);

    /** The action code of an empty place: any code outside 0 to 13 does nothing. */
    static final short NONE = 14;

    /** The register of the phrase an action sets. */
    enum Target {
        TRIGGER_OUTPUT, TIMER_0, TIMER_1, COUNTER_0, COUNTER_1, STATE
    }

    private final int code;
    private final Target target;

    AdvancedAction(int code, Target target) {
        this.code = code;
        this.target = target;
    }

    /**
     * The action code {@code HWAccess} takes.
     *
     * @return 0 to 13
     */
    public int code() {
        return code;
    }

    Target target() {
        return target;
    }

    /**
     * The state a state action leads to.
     *
     * @return 0 to 2; -1 for the other actions
     */
    int nextState() {
        return target == Target.STATE ? code - GO_TO_STATE_0.code : -1;
    }
}
