package orvex.apps.dso.dravik.zyn;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;

import orvex.apps.dso.dravik.hwcontrol.HWAccess;

/**
 * The Logical CAN trigger: one to three conditions, watched together in
 * state 0. Each condition has a phrase of its own with the trigger-output
 * action, so the module fires whenever any one of them holds. The conditions
 * fill phrases 0, 1 and 2 in the order given. Immutable.
 *
 * <p>Conditions of kinds 7 to 12, and of kinds 2, 4 and 5 without an
 * identifier test, are refused: for them the Logical program writes less than
 * the kind stands for (see {@link CanConditionKind}).
 *
 * <p>With a {@code module} whose CAN bus is set up, either of two identifiers
 * or a frame starting with the byte 0x7F:
 *
 * <pre>{@code
 * CanCondition first = CanCondition.builder(CanConditionKind.FRAME_TYPE)
 *         .frameFormat(FrameFormat.EXTENDED)
 *         .identifier(CompareOperator.EQUAL, 0x18FEF100)
 *         .build();
 * CanCondition second = CanCondition.builder(CanConditionKind.FRAME_TYPE)
 *         .frameFormat(FrameFormat.STANDARD)
 *         .identifierRange(CompareOperator.IN_RANGE, 0x100, 0x1FF)
 *         .build();
 * CanCondition third = CanCondition.builder(CanConditionKind.DATA)
 *         .data(CompareOperator.EQUAL, DataBytes.of(0x7F, 0, 0, 0, 0, 0, 0, 0),
 *                 DataBytes.of(0xFF, 0, 0, 0, 0, 0, 0, 0))
 *         .build();
 * module.arm(LogicalTrigger.of(first, second, third));
 * }</pre>
 */
public final class LogicalTrigger {
    /** The most conditions the Logical trigger takes. */
    public static final int MAX_CONDITIONS = 3;

    private final List<CanCondition> conditions;

    private LogicalTrigger(List<CanCondition> conditions) {
        this.conditions = conditions;
    }

    /**
     * The trigger of one to three conditions.
     *
     * @param conditions the conditions, for phrases 0, 1 and 2
     * @return the trigger
     * @throws IllegalArgumentException for no or more than three conditions, or a condition the
     *         Logical program does not write as its kind stands for
     */
    public static LogicalTrigger of(CanCondition... conditions) {
        Check.notNull(conditions, "conditions");
        Check.range("conditions count", conditions.length, 1, MAX_CONDITIONS,
                "the Logical trigger's phrases 0 to 2");
        List<CanCondition> checked = new ArrayList<CanCondition>(Arrays.asList(conditions));
        for (int i = 0; i < checked.size(); i++) {
            Check.notNull(checked.get(i), "conditions[" + i + "]")
                    .requireSharedProgramWrites("conditions[" + i + "]", "a LogicalTrigger", false);
        }
        return new LogicalTrigger(Collections.unmodifiableList(checked));
    }

    /**
     * The conditions, condition i in phrase i.
     *
     * @return one to three conditions
     */
    public List<CanCondition> conditions() {
        return conditions;
    }

    /** The HWAccess call that programs the trigger on bus. */
    boolean program(CanBus bus) {
        CanSlots slots = new CanSlots(MAX_CONDITIONS);
        for (int i = 0; i < conditions.size(); i++) {
            conditions.get(i).putInto(slots, i);
        }
        return HWAccess.nLogicalTriggerCondition(slots.conditionType, slots.frameFormat, slots.idEnabled,
                slots.idValue1, slots.idValue2, slots.idOperator, slots.dataValue1, slots.dataValue2,
                slots.dataMask, slots.dataOperator, slots.dlc, bus.protocolCode(), bus.samplePoint(),
                bus.syncJumpWidthCode(), bus.acknowledge());
    }

    @Override
    public boolean equals(Object other) {
        return other instanceof LogicalTrigger && conditions.equals(((LogicalTrigger) other).conditions);
    }

    @Override
    public int hashCode() {
        return conditions.hashCode();
    }

    @Override
    public String toString() {
        return "LogicalTrigger" + conditions;
    }
}
