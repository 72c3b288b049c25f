package orvex.apps.dso.dravik.zyn;

import orvex.apps.dso.dravik.hwcontrol.HWAccess;

/**
 * The Normal CAN trigger: one condition, any kind from 1 to 13. When armed
 * ({@link ZynModule#arm(NormalTrigger)}) the module fires its trigger output
 * whenever the condition holds; the CAN machine runs afterwards. Immutable.
 *
 * <p>With a {@code module} whose CAN bus is set up
 * ({@link ZynModule#configureCanBus(CanBus)}), a standard frame with
 * identifier 0x123:
 *
 * <pre>{@code
 * module.arm(NormalTrigger.of(CanCondition.builder(CanConditionKind.FRAME_TYPE)
 *         .frameFormat(FrameFormat.STANDARD)
 *         .identifier(CompareOperator.EQUAL, 0x123)
 *         .build()));
 * }</pre>
 */
public final class NormalTrigger {
    private final CanCondition condition;

    private NormalTrigger(CanCondition condition) {
        this.condition = condition;
    }

    /**
     * The trigger of one condition.
     *
     * @param condition a condition of kind 1 to 13
     * @return the trigger
     * @throws IllegalArgumentException for a timer or counter condition (those belong to the
     *         Advanced trigger)
     */
    public static NormalTrigger of(CanCondition condition) {
        Check.notNull(condition, "condition").refuseTimerCounter("condition");
        return new NormalTrigger(condition);
    }

    /**
     * The condition.
     *
     * @return the condition
     */
    public CanCondition condition() {
        return condition;
    }

    /** The HWAccess call that programs the trigger on bus. */
    boolean program(CanBus bus) {
        CanSlots slots = new CanSlots(1);
        condition.putInto(slots, 0);
        return HWAccess.nNormalTriggerCondition(slots.conditionType[0], slots.frameFormat[0], slots.idEnabled[0],
                slots.idValue1[0], slots.idValue2[0], slots.idOperator[0], slots.dataValue1, slots.dataValue2,
                slots.dataMask, slots.dataOperator[0], slots.dlc[0], bus.protocolCode(), bus.samplePoint(),
                bus.syncJumpWidthCode(), bus.acknowledge());
    }

    @Override
    public boolean equals(Object other) {
        return other instanceof NormalTrigger && condition.equals(((NormalTrigger) other).condition);
    }

    @Override
    public int hashCode() {
        return condition.hashCode();
    }

    @Override
    public String toString() {
        return "NormalTrigger[" + condition + "]";
    }
}
