package orvex.apps.dso.dravik.zyn;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;
import java.util.Objects;

/**
 * One phrase of an {@link AdvancedTrigger}: a condition and up to three
 * actions taken when it holds. Immutable.
 */
public final class AdvancedPhrase {
    /** The most actions a phrase carries. */
    public static final int MAX_ACTIONS = 3;

    private final CanCondition condition;
    private final List<AdvancedAction> actions;

    private AdvancedPhrase(CanCondition condition, List<AdvancedAction> actions) {
        this.condition = condition;
        this.actions = actions;
    }

    /**
     * A phrase. Without a state action it stays in its own state; without
     * {@link AdvancedAction#FIRE_TRIGGER_AND_STOP} it does not fire the
     * trigger output.
     *
     * @param condition what the phrase watches for
     * @param actions no more than three actions, no two of them on the same action register
     * @return the phrase
     * @throws IllegalArgumentException for more than three actions, or two that set the same
     *         register (two state actions, two timer 0 actions, ...)
     */
    public static AdvancedPhrase of(CanCondition condition, AdvancedAction... actions) {
        Check.notNull(condition, "condition");
        Check.notNull(actions, "actions");
        Check.range("actions count", actions.length, 0, MAX_ACTIONS, "the action places of a phrase");
        List<AdvancedAction> checked = new ArrayList<AdvancedAction>(Arrays.asList(actions));
        for (int i = 0; i < checked.size(); i++) {
            AdvancedAction action = Check.notNull(checked.get(i), "actions[" + i + "]");
            for (int j = 0; j < i; j++) {
                if (checked.get(j).target() == action.target()) {
                    throw new IllegalArgumentException("actions[" + i + "] is " + action + ", which sets the same "
                            + "action register as actions[" + j + "] (" + checked.get(j) + "): a phrase gives each "
                            + "register one value");
                }
            }
        }
        return new AdvancedPhrase(condition, Collections.unmodifiableList(checked));
    }

    /**
     * The condition.
     *
     * @return the condition
     */
    public CanCondition condition() {
        return condition;
    }

    /**
     * The actions.
     *
     * @return no more than three actions
     */
    public List<AdvancedAction> actions() {
        return actions;
    }

    /** The three action codes of the phrase, empty places filled with a code that does nothing. */
    void putActionsInto(short[] phraseActions, int phrase) {
        for (int place = 0; place < MAX_ACTIONS; place++) {
            phraseActions[MAX_ACTIONS * phrase + place] =
                    place < actions.size() ? (short) actions.get(place).code() : AdvancedAction.NONE;
        }
    }

    @Override
    public boolean equals(Object other) {
        if (!(other instanceof AdvancedPhrase)) {
            return false;
        }
        AdvancedPhrase that = (AdvancedPhrase) other;
        return condition.equals(that.condition) && actions.equals(that.actions);
    }

    @Override
    public int hashCode() {
        return Objects.hash(condition, actions);
    }

    @Override
    public String toString() {
        return "AdvancedPhrase[" + condition + " -> " + actions + "]";
    }
}
