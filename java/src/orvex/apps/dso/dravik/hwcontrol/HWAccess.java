package orvex.apps.dso.dravik.hwcontrol;

/**
 * The Java face of the ZYN trigger module: the native methods of libVantrel.so.
 *
 * <p>Every method opens and closes its own link to the module, except
 * {@link #nConnectToHW()}, which leaves the link open. Failures come back as
 * {@code false} or {@code -1}; the details are in the log file
 * {@code $HOME/OrvexApplications/DRAVIK/Temp/Vantrel.log}, which is started
 * anew each time the library loads. The module takes one call at a time: calls
 * from several threads are run one after the other, each waiting for the one
 * before (a clocking query holds the others for its 2 to 3 seconds).
 */
public final class HWAccess {
    static {
        System.loadLibrary("Vantrel");
    }

    private HWAccess() {
    }

    /** Opens the link to the module and leaves it open; true when a module answered. */
    public static native boolean nConnectToHW();

    /** Programs the Normal CAN trigger: one condition, then starts the CAN trigger machine. */
    public static native boolean nNormalTriggerCondition(short conditionType, short frameFormat,
            boolean idEnabled, int idValue1, int idValue2, short idOperator, short[] dataValue1,
            short[] dataValue2, short[] dataMask, short dataOperator, short dlc,
            short busProtocol, int samplePointLocation, short syncJumpWidth, boolean ackEnable);

    /** Programs the Logical CAN trigger: up to three conditions (arrays of three, 24 data bytes). */
    public static native boolean nLogicalTriggerCondition(short[] conditionType,
            short[] frameFormat, boolean[] idEnabled, int[] idValue1, int[] idValue2,
            short[] idOperator, short[] dataValue1, short[] dataValue2, short[] dataMask,
            short[] dataOperator, short[] dlc, short busProtocol, int samplePointLocation,
            short syncJumpWidth, boolean ackEnable);

    /**
     * Programs the Advanced CAN trigger: six phrases with timers, counters and
     * actions (arrays of six, 48 data bytes, 18 action codes). Leaves the CAN
     * trigger machine stopped until {@link #nStartFSM()}.
     */
    public static native boolean nAdvancedTriggerCondition(short[] conditionType,
            short[] frameFormat, boolean[] idEnabled, int[] idValue1, int[] idValue2,
            short[] idOperator, short[] dataValue1, short[] dataValue2, short[] dataMask,
            short[] dataOperator, short[] dlc, long[] timer0Value, long[] timer1Value,
            long[] counter0Value, long[] counter1Value, short[] timerCounterOperator,
            short busProtocol, int samplePointLocation, short syncJumpWidth,
            short[] phraseActions, boolean ackEnable);

    /** Programs the LIN trigger (eight data bytes) and starts the LIN trigger machine. */
    public static native boolean nLINTriggerCondition(short linTriggerType,
            short checksumControl, int idValue1, int idValue2, short idOperator,
            short[] dataValue1, short[] dataValue2, short[] dataMask, short dataOperator,
            int errorInfoMask);

    /** Stores the six LIN timing values for the next LIN trigger; touches no module. */
    public static native boolean nSetLINTimingInformation(int timing1, int timing2, int timing3,
            int timing4, int timing5, int timing6);

    /** Stops and starts the CAN trigger machine; closes a link left open first. */
    public static native boolean nStartFSM();

    /** Starts the LIN trigger machine. */
    public static native boolean nStartLINFSM();

    /** The same restart as {@link #nStartFSM()}: the machine runs afterwards. */
    public static native boolean nStopFSM();

    /**
     * Sets up the CAN bit clocking for the rate in element 0 (bit/s) and, after a
     * pause of 2 to 3 seconds, writes the rate set up into element 1 and the time
     * quanta per bit into element 2. The array needs at least three elements.
     */
    public static native boolean nGetNumberOfQuanta(int[] clockingInfo);

    /**
     * Timer 0 or 1 (selector 14, 15; 48 bits) or counter 0 or 1 (16, 17); 0 for
     * another selector, -1 on failure.
     */
    public static native long nReadTimerCounterValue(int selector);

    /**
     * Serial number (1), hardware revision major and minor (2, 3), firmware
     * revision major and minor (4, 5); -1 on failure or for another selector.
     */
    public static native int nReadHardwareInfo(int selector);
}
