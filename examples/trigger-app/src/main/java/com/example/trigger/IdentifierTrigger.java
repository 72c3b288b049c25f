package com.example.trigger;

import orvex.apps.dso.dravik.hwcontrol.HWAccess;

/** Arms the module's Normal trigger on one standard CAN identifier, at a bus rate the screen chose. */
public final class IdentifierTrigger {
    private static final short FRAME_TYPE = 2;
    private static final short STANDARD_FRAME = 1;
    private static final short EQUAL = 1;
    private static final short BUS_AND_TRANSCEIVER_1 = 1;
    private static final int SAMPLE_POINT = 70;
    private static final short SYNC_JUMP_WIDTH = 1;
    private static final short DATA_LENGTH = 8;
    private static final int HIGHEST_STANDARD_IDENTIFIER = 0x7FF;

    private final int bitRate;

    public IdentifierTrigger(int bitRate) {
        this.bitRate = bitRate;
    }

    /**
     * Sets the bus clocking up and arms the trigger.
     *
     * @return the bit rate the module runs at
     * @throws IllegalArgumentException for an identifier a standard frame cannot carry
     * @throws TriggerException when the module did not take it
     */
    public int arm(int identifier) {
        if (identifier < 0 || identifier > HIGHEST_STANDARD_IDENTIFIER) {
            throw new IllegalArgumentException("a standard identifier is 0 to 0x7FF, not 0x" + Integer.toHexString(identifier));
        }
        int[] clocking = {bitRate, 0, 0};
        // A clocking call that opened the link returns true even when the
        // module's answers were lost: no actual rate then.
        if (!HWAccess.nGetNumberOfQuanta(clocking) || clocking[1] == 0) {
            throw new TriggerException("the module did not set up the bus clocking for " + bitRate + " bit/s");
        }
        short[] none = new short[8];
        if (!HWAccess.nNormalTriggerCondition(FRAME_TYPE, STANDARD_FRAME, true, identifier, 0, EQUAL, none, none, none,
                EQUAL, DATA_LENGTH, BUS_AND_TRANSCEIVER_1, SAMPLE_POINT, SYNC_JUMP_WIDTH, true)) {
            throw new TriggerException("the module did not take the trigger on identifier 0x"
                    + Integer.toHexString(identifier));
        }
        return clocking[1];
    }
}
