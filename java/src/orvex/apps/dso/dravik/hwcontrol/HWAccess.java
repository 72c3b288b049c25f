package orvex.apps.dso.dravik.hwcontrol;

/**
 * The Java face of the ZYN trigger module: the native methods of the library
 * Vantrel ({@code libVantrel.so}, {@code Vantrel.dll}).
 *
 * <p>Every method opens and closes its own link to the module, except
 * {@link #nConnectToHW()}, which leaves the link open. Failures come back as
 * {@code false} or {@code -1}, never as exceptions; the details are in the log
 * file {@code $HOME/OrvexApplications/DRAVIK/Temp/Vantrel.log} (on Windows
 * {@code C:\OrvexApplications\DRAVIK\Temp\Vantrel.log}), which is started anew
 * each time the library loads and written only when its directory exists. The
 * module takes one call at a time: calls from several threads are run one
 * after the other, each waiting for the one before (a clocking query holds the
 * others for its 2 to 3 seconds).
 *
 * <h2>Loading the native library</h2>
 * The class loads its library when it is first used, in this order:
 * <ol>
 * <li>{@code System.loadLibrary("Vantrel")}: a library that the application put
 * on {@code java.library.path} (or that an installed package put where the JVM
 * looks by default) always wins;</li>
 * <li>otherwise the platform, from {@code os.name} and {@code os.arch}:
 * {@code linux-x86_64}, {@code windows-x86_64} or {@code windows-x86};</li>
 * <li>that platform's libraries from this jar, extracted into a folder of the
 * user's own cache ({@code $XDG_CACHE_HOME}, or {@code ~/.cache}, on Linux;
 * {@code %LOCALAPPDATA%} on Windows) below {@code zyn-hwaccess/VERSION-HASH},
 * readable by the user alone; a file there is reused while its content is
 * the jar's;</li>
 * <li>the libraries loaded by their full path, the one Vantrel depends on first
 * ({@code Zynlink.dll} before {@code Vantrel.dll}). On Windows
 * {@code FTD2XX.dll} is FTDI's driver library, which Windows finds in its
 * system folders.</li>
 * </ol>
 * A failure ends in an {@link UnsatisfiedLinkError} whose message names the
 * step and the file.
 *
 * <h2>The arguments of the CAN trigger methods</h2>
 * <table>
 * <caption>Arguments shared by the three CAN trigger methods</caption>
 * <tr><th>Argument</th><th>Values</th></tr>
 * <tr><td>{@code conditionType}</td><td>the kind of condition, below; 18: slot unused
 * (Logical, Advanced)</td></tr>
 * <tr><td>{@code frameFormat}</td><td>1: standard frame, 11-bit identifier; any other value:
 * extended frame, 29-bit identifier</td></tr>
 * <tr><td>{@code idEnabled}</td><td>also compare the identifier</td></tr>
 * <tr><td>{@code idValue1}, {@code idValue2}</td><td>the identifier, or the two ends of a range
 * (operators 7 and 8)</td></tr>
 * <tr><td>{@code idOperator}, {@code dataOperator}</td><td>1 to 8; 7 and 8 are the range forms of
 * 1 and 2</td></tr>
 * <tr><td>{@code dataValue1}, {@code dataValue2}, {@code dataMask}</td><td>data bytes 0 to 7
 * (each 0 to 255), the other end of a data range, the mask; eight elements per
 * condition</td></tr>
 * <tr><td>{@code dlc}</td><td>data length code 0 to 8</td></tr>
 * <tr><td>{@code busProtocol}</td><td>bus and transceiver 1, 2 or 3 (3 also sets "VbatEnable"
 * to 3)</td></tr>
 * <tr><td>{@code samplePointLocation}</td><td>the value of register
 * "CanProtocolTimingSamplePointLocation"</td></tr>
 * <tr><td>{@code syncJumpWidth}</td><td>the value of register "CanProtocolTimingSJW"</td></tr>
 * <tr><td>{@code ackEnable}</td><td>the module takes part in the bus: acknowledges frames and
 * sends error frames</td></tr>
 * </table>
 *
 * <p>Condition kinds: 1 an event; 2 a frame type (with the identifier when
 * {@code idEnabled}); 3 data; 4 frame type and data; 5 frame type, data and data
 * length code; 6 frame type code 3 (standard) or 4 (extended); 7 to 12 error
 * conditions (9, 11 and 12 with a frame type); 13 frame-type mask bit 1; in the
 * Advanced trigger also 14 timer 0, 15 timer 1, 16 counter 0 and 17 counter 1,
 * compared with {@code timer0Value} to {@code counter1Value} by
 * {@code timerCounterOperator}.
 *
 * <p>Every CAN trigger sets up the bus first: it stops the CAN trigger
 * machine, writes the bus settings and sets the bit clocking up again at the
 * rate the last {@link #nGetNumberOfQuanta(int[])} asked for.
 */
public final class HWAccess {
    static {
        NativeLoader.forThisJvm().load(System.getProperty("os.name"), System.getProperty("os.arch"));
    }

    private HWAccess() {
    }

    /**
     * Opens the link to the module and leaves it open.
     *
     * @return true when a module answered; false when none could be reached
     *         (the log then reads {@code zynConnect(),RetVal = 2})
     */
    public static native boolean nConnectToHW();

    /**
     * Programs the Normal CAN trigger, one condition, and starts the CAN
     * trigger machine. The arguments are those of the table above.
     *
     * @param conditionType the kind of condition, 1 to 13
     * @param frameFormat 1 standard frame, otherwise extended
     * @param idEnabled also compare the identifier
     * @param idValue1 the identifier, or the lower end of a range
     * @param idValue2 the upper end of a range (operators 7 and 8)
     * @param idOperator identifier operator, 1 to 8
     * @param dataValue1 data bytes 0 to 7; at least eight elements
     * @param dataValue2 the other end of a data range; at least eight elements
     * @param dataMask the data mask; at least eight elements
     * @param dataOperator data operator, 1 to 8
     * @param dlc data length code, 0 to 8
     * @param busProtocol bus and transceiver, 1 to 3
     * @param samplePointLocation the sample point register's value
     * @param syncJumpWidth the synchronisation jump width register's value
     * @param ackEnable the module acknowledges frames and sends error frames
     * @return true when every module write succeeded; false otherwise (the link
     *         then stays open), or for an array that is null or too short
     */
    public static native boolean nNormalTriggerCondition(short conditionType, short frameFormat,
            boolean idEnabled, int idValue1, int idValue2, short idOperator, short[] dataValue1,
            short[] dataValue2, short[] dataMask, short dataOperator, short dlc,
            short busProtocol, int samplePointLocation, short syncJumpWidth, boolean ackEnable);

    /**
     * Programs the Logical CAN trigger, up to three conditions that the module
     * watches together, and starts the CAN trigger machine. Element i of each
     * array belongs to condition i; the data arrays hold eight bytes per
     * condition (elements 8i to 8i+7).
     *
     * @param conditionType three condition kinds; 18 leaves a condition unused
     * @param frameFormat three frame formats
     * @param idEnabled three identifier switches
     * @param idValue1 three identifiers or lower range ends
     * @param idValue2 three upper range ends
     * @param idOperator three identifier operators
     * @param dataValue1 24 data bytes
     * @param dataValue2 24 data bytes, the other ends of data ranges
     * @param dataMask 24 mask bytes
     * @param dataOperator three data operators
     * @param dlc three data length codes
     * @param busProtocol bus and transceiver, 1 to 3
     * @param samplePointLocation the sample point register's value
     * @param syncJumpWidth the synchronisation jump width register's value
     * @param ackEnable the module acknowledges frames and sends error frames
     * @return true when every module write succeeded; false otherwise, or for an
     *         array that is null or too short
     */
    public static native boolean nLogicalTriggerCondition(short[] conditionType,
            short[] frameFormat, boolean[] idEnabled, int[] idValue1, int[] idValue2,
            short[] idOperator, short[] dataValue1, short[] dataValue2, short[] dataMask,
            short[] dataOperator, short[] dlc, short busProtocol, int samplePointLocation,
            short syncJumpWidth, boolean ackEnable);

    /**
     * Programs the Advanced CAN trigger: six phrases in three states (state s
     * watches phrases 2s and 2s+1), with two timers, two counters and actions.
     * Leaves the CAN trigger machine stopped until {@link #nStartFSM()}.
     * Element p of each array belongs to phrase p; the data arrays hold eight
     * bytes per phrase.
     *
     * @param conditionType six condition kinds, 1 to 17; 18 leaves a phrase unused
     * @param frameFormat six frame formats
     * @param idEnabled six identifier switches
     * @param idValue1 six identifiers or lower range ends
     * @param idValue2 six upper range ends
     * @param idOperator six identifier operators
     * @param dataValue1 48 data bytes
     * @param dataValue2 48 data bytes, the other ends of data ranges
     * @param dataMask 48 mask bytes
     * @param dataOperator six data operators
     * @param dlc six data length codes
     * @param timer0Value six values a timer 0 condition compares with (48 bits)
     * @param timer1Value six values a timer 1 condition compares with (48 bits)
     * @param counter0Value six values a counter 0 condition compares with (low 32 bits)
     * @param counter1Value six values a counter 1 condition compares with (low 32 bits)
     * @param timerCounterOperator six operators, 1 to 8, of the timer and counter conditions
     * @param busProtocol bus and transceiver, 1 to 3
     * @param samplePointLocation the sample point register's value
     * @param syncJumpWidth the synchronisation jump width register's value
     * @param phraseActions 18 action codes, three per phrase (elements 3p to 3p+2):
     *        0 fire the trigger output and stop, 1 to 4 timer actions, 5 to 10
     *        counter actions, 11 to 13 go to state 0 to 2; any other value does
     *        nothing
     * @param ackEnable the module acknowledges frames and sends error frames
     * @return true when every module write succeeded; false otherwise, or for an
     *         array that is null or too short
     */
    public static native boolean nAdvancedTriggerCondition(short[] conditionType,
            short[] frameFormat, boolean[] idEnabled, int[] idValue1, int[] idValue2,
            short[] idOperator, short[] dataValue1, short[] dataValue2, short[] dataMask,
            short[] dataOperator, short[] dlc, long[] timer0Value, long[] timer1Value,
            long[] counter0Value, long[] counter1Value, short[] timerCounterOperator,
            short busProtocol, int samplePointLocation, short syncJumpWidth,
            short[] phraseActions, boolean ackEnable);

    /**
     * Programs the LIN trigger, one frame condition with the timing stored by
     * {@link #nSetLINTimingInformation}, and starts the LIN trigger machine.
     *
     * @param linTriggerType 1 identifier, 2 data, 3 identifier and data, 4 and 5
     *        frame error information; another value programs no frame condition
     * @param checksumControl the value of the field "LinProtocolChecksumCtrl" (1 bit)
     * @param idValue1 the frame identifier, or the lower end of a range
     * @param idValue2 the upper end of a range (operators 7 and 8)
     * @param idOperator identifier operator, 1 to 8
     * @param dataValue1 data bytes 0 to 7; at least eight elements
     * @param dataValue2 the other end of a data range; at least eight elements
     * @param dataMask the data mask; at least eight elements
     * @param dataOperator data operator, 1 to 8
     * @param errorInfoMask the error information mask (types 4 and 5)
     * @return true when every module write succeeded; false otherwise, or for an
     *         array that is null or too short
     */
    public static native boolean nLINTriggerCondition(short linTriggerType,
            short checksumControl, int idValue1, int idValue2, short idOperator,
            short[] dataValue1, short[] dataValue2, short[] dataMask, short dataOperator,
            int errorInfoMask);

    /**
     * Stores the six LIN timing values for the next LIN trigger; touches no
     * module.
     *
     * @param timing1 written to the module's LIN timing field 1 (16 bits)
     * @param timing2 field 2 (24 bits)
     * @param timing3 field 3 (16 bits)
     * @param timing4 field 4 (16 bits)
     * @param timing5 field 5 (16 bits)
     * @param timing6 field 6 (16 bits)
     * @return true when the values are stored
     */
    public static native boolean nSetLINTimingInformation(int timing1, int timing2, int timing3,
            int timing4, int timing5, int timing6);

    /**
     * Stops and starts the CAN trigger machine; closes a link left open first.
     *
     * @return true when the module took both writes
     */
    public static native boolean nStartFSM();

    /**
     * Starts the LIN trigger machine.
     *
     * @return true when the module took the write
     */
    public static native boolean nStartLINFSM();

    /**
     * The same restart as {@link #nStartFSM()}: the machine runs afterwards.
     *
     * @return true when the module took both writes
     */
    public static native boolean nStopFSM();

    /**
     * Sets up the CAN bit clocking for a bit rate and, after a pause of 2 to 3
     * seconds, tells the rate set up and the time quanta per bit (20, 40, 80
     * or 200, by rate).
     *
     * @param clockingInfo element 0: the requested rate in bit/s; receives the
     *        rate set up in element 1 and the quanta per bit in element 2; at
     *        least three elements
     * @return true when the clocking was set up; false when the module could not
     *         be reached or the array is null or too short
     */
    public static native boolean nGetNumberOfQuanta(int[] clockingInfo);

    /**
     * Reads one of the module's timers or counters.
     *
     * @param selector 14 timer 0, 15 timer 1 (48 bits each), 16 counter 0, 17
     *        counter 1
     * @return the value; 0 for another selector; -1 on failure
     */
    public static native long nReadTimerCounterValue(int selector);

    /**
     * Reads the module's identity.
     *
     * @param selector 1 serial number, 2 and 3 hardware revision major and minor,
     *        4 and 5 firmware revision major and minor
     * @return the value; -1 on failure or for another selector
     */
    public static native int nReadHardwareInfo(int selector);
}
