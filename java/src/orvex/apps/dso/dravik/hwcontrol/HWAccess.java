package orvex.apps.dso.dravik.hwcontrol;

/**
 * The Java face of the ZYN trigger module: the native methods of the library
 * Vantrel ({@code libVantrel.so}, {@code Vantrel.dll}). New code may prefer
 * the typed face of the package {@code orvex.apps.dso.dravik.zyn}, which
 * makes these same calls, refuses what they would accept without meaning it
 * and says why a call failed.
 *
 * <p>Every method opens and closes its own link to the module, except
 * {@link #nConnectToHW()}, which leaves the link open. Calling
 * {@code nConnectToHW} first is optional: it only tells early whether a module
 * answers, and the next call opens the link again. Failures come back as
 * {@code false} or {@code -1}, never as exceptions; the details are in the log
 * file {@code $HOME/OrvexApplications/DRAVIK/Temp/Vantrel.log} (on Windows
 * {@code C:\OrvexApplications\DRAVIK\Temp\Vantrel.log}), which is started anew
 * each time the library loads and written only when its directory exists (the
 * library never creates it); on Linux also only when no one else could change
 * it: not when that folder, or one above it up to the home folder, may be
 * written by all, or the file belongs to another user. The module takes one
 * call at a time: calls from
 * several threads are run one after the other, each waiting for the one before
 * (a clocking query holds the others for its 2 to 3 seconds). A call cannot be
 * interrupted: {@link Thread#interrupt()} does not end it.
 *
 * <h2>Loading the native library</h2>
 * The class loads its library when it is first used, in this order:
 * <ol start="0">
 * <li>with {@code -Dorvex.hwaccess.libraries=DIR}, the platform's libraries of
 * that folder, by their full path and as they are: nothing is extracted or
 * checked, and {@code java.library.path} is not asked;</li>
 * <li>a Vantrel library on {@code java.library.path} (the application's own
 * {@code -Djava.library.path}, or an installed package's, where the JVM looks by
 * default), when it was built from this jar's version: one of another version
 * is refused unless {@code -Dorvex.hwaccess.acceptVersion=THAT_VERSION} accepts
 * it, and one that does not load is an error, not passed over;</li>
 * <li>otherwise the platform, from {@code os.name} and {@code os.arch}:
 * {@code linux-x86_64}, {@code windows-x86_64} or {@code windows-x86};</li>
 * <li>that platform's libraries from this jar, extracted into
 * {@code zyn-hwaccess/VERSION-HASH} below the user's cache ({@code $XDG_CACHE_HOME},
 * or {@code ~/.cache}, on Linux; {@code %LOCALAPPDATA%} on Windows) or below the
 * folder {@code -Dorvex.hwaccess.cache=DIR} names. On Linux a library there is
 * used only while it is the user's own file that no one else may write, in
 * folders no one else may write: one that was open to others is made again,
 * and a cache folder that others may write is refused (one that only the
 * user's own group, named after the user, may write is taken);</li>
 * <li>the libraries loaded by their full path, those the others depend on
 * first ({@code libusb-1.0.so.0}, {@code libftdi1.so.2}, {@code libftd2xx.so},
 * {@code libZynlink.so}, {@code libVantrel.so}; {@code Zynlink.dll} before
 * {@code Vantrel.dll}). On Windows {@code FTD2XX.dll} is FTDI's driver library,
 * which Windows finds in its system folders.</li>
 * </ol>
 * A failure ends in an {@link UnsatisfiedLinkError} whose message names the
 * step and the file, says what to do, and tells what the steps before it
 * found (also as suppressed errors).
 *
 * <table>
 * <caption>The system properties of the loader</caption>
 * <tr><th>Property</th><th>What it does</th></tr>
 * <tr><td>{@code orvex.hwaccess.libraries=DIR}</td><td>load the libraries of DIR, as they are, and
 * no others (on Linux DIR may leave out {@code libusb-1.0.so.0} and {@code libftdi1.so.2}: the
 * system's are then taken)</td></tr>
 * <tr><td>{@code orvex.hwaccess.cache=DIR}</td><td>extract into DIR instead of the user's cache,
 * with the same checks: for a home folder mounted {@code noexec}, for example</td></tr>
 * <tr><td>{@code orvex.hwaccess.acceptVersion=VERSION}</td><td>use a Vantrel library of that
 * version found on {@code java.library.path} although it is not this jar's</td></tr>
 * </table>
 *
 * <h2>Reaching the module, and how long it waits</h2>
 * The module is reached through the first FTDI USB bridge that the D2XX
 * library lists. Our own D2XX library ({@code libftd2xx.so}, and the
 * {@code FTD2XX.dll} of the tests) reads three environment variables, which
 * FTDI's library ignores:
 * <ul>
 * <li>{@code ZYN_SIMULATOR}: the simulated module to reach instead of USB, a
 * socket path or {@code tcp:127.0.0.1:PORT:SECRET};</li>
 * <li>{@code ZYN_USB_DEVICE}: the FTDI device to take, by serial number,
 * {@code vendor:product} (hexadecimal) or both;</li>
 * <li>{@code ZYN_DEBUG=1}: tells on standard error what it does and why a
 * connect failed.</li>
 * </ul>
 * Every USB read and write waits at most 300 ms: a module that does not answer
 * makes each read fail after 300 ms, and the call goes on. A connection to
 * the simulated module waits at most 1 s to be accepted and 1 s for the
 * module's greeting.
 *
 * <h2>The arguments of the CAN trigger methods</h2>
 * <table>
 * <caption>Arguments shared by the three CAN trigger methods</caption>
 * <tr><th>Argument</th><th>Values</th></tr>
 * <tr><td>{@code conditionType}</td><td>the kind of condition, below; 18: slot unused
 * (Logical, Advanced)</td></tr>
 * <tr><td>{@code frameFormat}</td><td>1: standard frame, 11-bit identifier; any other value:
 * extended frame, 29-bit identifier. A standard identifier is moved into the top 11 bits of
 * the 29-bit comparator, so bits above bit 10 are lost</td></tr>
 * <tr><td>{@code idEnabled}</td><td>also compare the identifier (kinds 2, 4, 5, 6, 9, 11 and 12
 * only)</td></tr>
 * <tr><td>{@code idValue1}, {@code idValue2}</td><td>the identifier, or the two ends of a range
 * (operators 7 and 8)</td></tr>
 * <tr><td>{@code idOperator}, {@code dataOperator}</td><td>1 to 8, below</td></tr>
 * <tr><td>{@code dataValue1}, {@code dataValue2}, {@code dataMask}</td><td>data bytes 0 to 7
 * (each 0 to 255), the other end of a data range, the mask; eight elements per
 * condition, byte k in bits 8k to 8k+7 of the module's 64-bit field. Which way the mask
 * works (whether a set bit includes or excludes its data bit) is not documented</td></tr>
 * <tr><td>{@code dlc}</td><td>data length code 0 to 8 (kind 5)</td></tr>
 * <tr><td>{@code busProtocol}</td><td>bus and transceiver 1, 2 or 3: "BusProtocolControl"
 * 4, 8 or 12; 3 also sets "VbatEnable" to 3 and "VbatSenseSource" to 0. Another value
 * writes -1 and is not refused</td></tr>
 * <tr><td>{@code samplePointLocation}</td><td>the value of the 8-bit register
 * "CanProtocolTimingSamplePointLocation"; its unit is not documented</td></tr>
 * <tr><td>{@code syncJumpWidth}</td><td>the value of the 8-bit register "CanProtocolTimingSJW";
 * its unit is not documented</td></tr>
 * <tr><td>{@code ackEnable}</td><td>the module takes part in the bus: acknowledges frames and
 * sends error frames</td></tr>
 * </table>
 *
 * <p>Values are not refused: each is written with the width of its module
 * field, and what does not fit is lost.
 *
 * <table>
 * <caption>Condition kinds ({@code conditionType})</caption>
 * <tr><th>Kind</th><th>What the module is told</th></tr>
 * <tr><td>1</td><td>an event: event-type comparator 0 gets the mask 4; which event that
 * selects is not documented</td></tr>
 * <tr><td>2</td><td>the frame type (mask 4 standard, 8 extended), with the identifier when
 * {@code idEnabled}</td></tr>
 * <tr><td>3</td><td>the data bytes under the mask</td></tr>
 * <tr><td>4</td><td>frame type and data</td></tr>
 * <tr><td>5</td><td>frame type, data and data length code</td></tr>
 * <tr><td>6</td><td>frame-type code 3 (standard, mask 16) or 4 (extended, mask 32); which frames
 * these codes select is not documented</td></tr>
 * <tr><td>7 to 12</td><td>one bit of the 16-bit error-information mask: bit 14, 3, 5, 0, 2 and 6;
 * 9, 11 and 12 also with the frame type. Which error each bit stands for is not
 * documented</td></tr>
 * <tr><td>13</td><td>bit 1 of the frame-type mask</td></tr>
 * <tr><td>14 to 17</td><td>Advanced trigger only: timer 0, timer 1, counter 0, counter 1 compared
 * with {@code timer0Value} to {@code counter1Value} by {@code timerCounterOperator}</td></tr>
 * <tr><td>18</td><td>Logical and Advanced: the slot is unused</td></tr>
 * <tr><td>any other</td><td>no condition; the trigger is still programmed and started</td></tr>
 * </table>
 *
 * <p>The Logical and Advanced triggers write less than the Normal trigger: the
 * frame type of kinds 2, 4, 5, 9, 11 and 12 only when {@code idEnabled}, and
 * no error-information test at all, so that kinds 7, 8 and 10 write nothing
 * there.
 *
 * <table>
 * <caption>Operators ({@code idOperator}, {@code dataOperator}, {@code timerCounterOperator},
 * and the LIN operators)</caption>
 * <tr><th>Operator</th><th>Operand code the evaluator gets</th><th>Bounds</th></tr>
 * <tr><td>1</td><td>8</td><td>both the first value: equal to it</td></tr>
 * <tr><td>2</td><td>12</td><td>both the first value</td></tr>
 * <tr><td>3</td><td>20</td><td>both the first value</td></tr>
 * <tr><td>4</td><td>24</td><td>both the first value</td></tr>
 * <tr><td>5</td><td>28</td><td>both the first value</td></tr>
 * <tr><td>6</td><td>16</td><td>both the first value</td></tr>
 * <tr><td>7</td><td>8</td><td>the smaller and the larger of the two values: within the range</td></tr>
 * <tr><td>8</td><td>12</td><td>the smaller and the larger of the two values</td></tr>
 * <tr><td>any other</td><td>-1</td><td>both the first value; the evaluator receives -1, all its
 * bits set</td></tr>
 * </table>
 * What the module tests with operators 2 to 6 and 8 is not documented. A
 * timer or counter condition gets the same value as both bounds, whatever the
 * operator.
 *
 * <p>Every CAN trigger sets up the bus first: it stops the CAN trigger
 * machine, writes the bus settings and sets the bit clocking up again at the
 * rate the last {@link #nGetNumberOfQuanta(int[])} of this process set up. In a
 * process that never made a successful clocking query that rate is 0, which
 * the driver raises to 1000 bit/s; a failed clocking call sets it to 0 as
 * well. Whether that clocking succeeded is not reported.
 *
 * <h2>Failures reported as success</h2>
 * Some failures leave the result {@code true}: a failed write inside
 * {@link #nStartFSM()}, {@link #nStopFSM()} and {@link #nStartLINFSM()}; the
 * failed final start write of a Normal or Logical trigger; the bus clocking
 * inside a CAN trigger; any failed read inside a trigger program; the writes
 * of a LIN trigger after its bus setup; and the clocking call of
 * {@link #nGetNumberOfQuanta(int[])}, which then gives the rate 0.
 */
public final class HWAccess {
    static {
        NativeLoader.forThisJvm().load();
    }

    private HWAccess() {
    }

    /**
     * Opens the link to the module and leaves it open. Optional: every other
     * method opens the link itself ({@link #nStartFSM()} closes this one
     * first, the others open it again).
     *
     * @return true when a module answered; false when none could be reached
     *         (the log then reads {@code zynConnect(),RetVal = 2})
     */
    public static native boolean nConnectToHW();

    /**
     * Programs the Normal CAN trigger, one condition in phrase 0 of state 0,
     * and starts the CAN trigger machine: the module fires its trigger output
     * whenever the condition holds. The arguments are those of the tables
     * above.
     *
     * @param conditionType the kind of condition, 1 to 13
     * @param frameFormat 1 standard frame, otherwise extended
     * @param idEnabled also compare the identifier
     * @param idValue1 the identifier, or one end of a range
     * @param idValue2 the other end of a range (operators 7 and 8)
     * @param idOperator identifier operator, 1 to 8
     * @param dataValue1 data bytes 0 to 7; at least eight elements
     * @param dataValue2 the other end of a data range; at least eight elements
     * @param dataMask the data mask; at least eight elements
     * @param dataOperator data operator, 1 to 8
     * @param dlc data length code, 0 to 8
     * @param busProtocol bus and transceiver, 1 to 3
     * @param samplePointLocation the sample point register's value, 8 bits
     * @param syncJumpWidth the synchronisation jump width register's value, 8 bits
     * @param ackEnable the module acknowledges frames and sends error frames
     * @return true when every module write succeeded; false otherwise (the link
     *         then stays open), or for an array that is null or too short
     */
    public static native boolean nNormalTriggerCondition(short conditionType, short frameFormat,
            boolean idEnabled, int idValue1, int idValue2, short idOperator, short[] dataValue1,
            short[] dataValue2, short[] dataMask, short dataOperator, short dlc,
            short busProtocol, int samplePointLocation, short syncJumpWidth, boolean ackEnable);

    /**
     * Programs the Logical CAN trigger, up to three conditions watched together
     * in state 0, and starts the CAN trigger machine. Each condition gets a
     * phrase of its own with the trigger-output action, so the module fires
     * whenever any one of them holds. Element i of each array belongs to
     * condition i; the data arrays hold eight bytes per condition (elements 8i
     * to 8i+7). A condition of kind 18 takes no phrase and the ones after it
     * move down, so condition i is phrase i only while no unused one comes
     * before it.
     *
     * @param conditionType three condition kinds; 18 leaves a condition unused
     * @param frameFormat three frame formats
     * @param idEnabled three identifier switches
     * @param idValue1 three identifiers or range ends
     * @param idValue2 three other range ends
     * @param idOperator three identifier operators
     * @param dataValue1 24 data bytes
     * @param dataValue2 24 data bytes, the other ends of data ranges
     * @param dataMask 24 mask bytes
     * @param dataOperator three data operators
     * @param dlc three data length codes
     * @param busProtocol bus and transceiver, 1 to 3
     * @param samplePointLocation the sample point register's value, 8 bits
     * @param syncJumpWidth the synchronisation jump width register's value, 8 bits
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
     * watches phrases 2s and 2s+1; with phrase 2s+1 unused, phrase 2s alone),
     * with two timers, two counters and actions. Leaves the CAN trigger machine
     * stopped until {@link #nStartFSM()}; in which state the started machine
     * begins is not documented. Element p of each array belongs to phrase p;
     * the data arrays hold eight bytes per phrase.
     *
     * <p>The module's comparators set the limits: timer and counter conditions
     * only in phrases 2 to 5, and at most four data conditions (kinds 3 to 5).
     * A program beyond them is refused whole: the method returns false after
     * its entry line, without reaching the module.
     *
     * <table>
     * <caption>Action codes ({@code phraseActions})</caption>
     * <tr><th>Code</th><th>Register of the phrase set</th></tr>
     * <tr><td>0</td><td>fire the trigger output and stop the machine: "TPCanActionTriggerOut" 3,
     * "TPCanActionStopFsm" 1</td></tr>
     * <tr><td>1, 3</td><td>"TPCanActionTimer0" 2, 4</td></tr>
     * <tr><td>2, 4</td><td>"TPCanActionTimer1" 2, 4</td></tr>
     * <tr><td>5, 7, 9</td><td>"TPCanActionCounter0" 1, 2, 3</td></tr>
     * <tr><td>6, 8, 10</td><td>"TPCanActionCounter1" 1, 2, 3</td></tr>
     * <tr><td>11, 12, 13</td><td>go to state 0, 1, 2 ("TPCanActionState")</td></tr>
     * <tr><td>any other</td><td>nothing: the value for an empty place</td></tr>
     * </table>
     * What the timer and counter values do inside the module is not documented.
     * Where two codes of a phrase set the same register the smaller code wins; a
     * phrase without a state action stays in its own state, and one without
     * code 0 does not fire the trigger output.
     *
     * @param conditionType six condition kinds, 1 to 17; 18 leaves a phrase unused
     * @param frameFormat six frame formats
     * @param idEnabled six identifier switches
     * @param idValue1 six identifiers or range ends
     * @param idValue2 six other range ends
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
     * @param samplePointLocation the sample point register's value, 8 bits
     * @param syncJumpWidth the synchronisation jump width register's value, 8 bits
     * @param phraseActions 18 action codes, three per phrase (elements 3p to 3p+2), in the
     *        table above
     * @param ackEnable the module acknowledges frames and sends error frames
     * @return true when every module write succeeded; false otherwise, for a
     *         program beyond the comparators, or for an array that is null or too
     *         short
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
     * {@link #nSetLINTimingInformation}, and starts the LIN trigger machine,
     * which fires the trigger output and stops when the condition holds.
     * Without an {@code nSetLINTimingInformation} before, all six timing
     * fields receive 0.
     *
     * @param linTriggerType 1 identifier, 2 data, 3 identifier and data, 4 and 5
     *        frame error information (both write the same); another value
     *        programs no frame condition
     * @param checksumControl the value of the 1-bit field "LinProtocolChecksumCtrl";
     *        which checksum each value selects is not documented
     * @param idValue1 the frame identifier (6 bits), or one end of a range
     * @param idValue2 the other end of a range (operators 7 and 8)
     * @param idOperator identifier operator, 1 to 8
     * @param dataValue1 data bytes 0 to 7; at least eight elements
     * @param dataValue2 the other end of a data range; at least eight elements
     * @param dataMask the data mask; at least eight elements
     * @param dataOperator data operator, 1 to 8
     * @param errorInfoMask the 32-bit value of "TRMaskLinFrameErrorInfoMR" (types 4
     *        and 5); which error each bit stands for is not documented
     * @return true when the bus setup's writes and the final closing of the link
     *         succeeded; false otherwise, or for an array that is null or too short
     */
    public static native boolean nLINTriggerCondition(short linTriggerType,
            short checksumControl, int idValue1, int idValue2, short idOperator,
            short[] dataValue1, short[] dataValue2, short[] dataMask, short dataOperator,
            int errorInfoMask);

    /**
     * Stores the six LIN timing values for the next LIN trigger; touches no
     * module. Only each value's module field is documented, not what it times
     * or in which unit.
     *
     * @param timing1 written to the module's LIN timing field 1 (16 bits at 0x801020)
     * @param timing2 field 2 (24 bits at 0x801000)
     * @param timing3 field 3 (16 bits at 0x801030)
     * @param timing4 field 4 (16 bits at 0x801040)
     * @param timing5 field 5 (16 bits at 0x801050)
     * @param timing6 field 6 (16 bits at 0x801060)
     * @return true when the values are stored
     */
    public static native boolean nSetLINTimingInformation(int timing1, int timing2, int timing3,
            int timing4, int timing5, int timing6);

    /**
     * Stops and starts the CAN trigger machine; closes a link left open first.
     * A failed write of the stop or the start is not reported.
     *
     * @return true when the link opened
     */
    public static native boolean nStartFSM();

    /**
     * Starts the LIN trigger machine. A failed write of its start sequence is
     * not reported.
     *
     * @return true when the link opened and closed again
     */
    public static native boolean nStartLINFSM();

    /**
     * The same restart as {@link #nStartFSM()}: it does not stop the machine,
     * which runs afterwards.
     *
     * @return true when the link opened
     */
    public static native boolean nStopFSM();

    /**
     * Sets up the CAN bit clocking for a bit rate and, after a pause of 2 to 3
     * seconds, tells the rate set up and the time quanta per bit (20, 40, 80
     * or 200, by rate). The rate is limited to 1000 to 1000000 bit/s and
     * rounded to the nearest rate the module makes; a negative rate counts as
     * a very large one, so it gives 1000000. The CAN triggers set the clocking
     * up again at the rate set up here.
     *
     * @param clockingInfo element 0: the requested rate in bit/s; receives the
     *        rate set up in element 1 and the quanta per bit in element 2; at
     *        least three elements
     * @return true when the link opened, also when the clocking call failed (the
     *         rate and the quanta are then 0); false when the module could not
     *         be reached (elements 1 and 2 then receive the results of the last
     *         query) or the array is null or too short
     */
    public static native boolean nGetNumberOfQuanta(int[] clockingInfo);

    /**
     * Reads one of the module's timers or counters. Their unit, and when they
     * count, are not documented.
     *
     * @param selector 14 timer 0, 15 timer 1 (48 bits each), 16 counter 0, 17
     *        counter 1 (32 bits each)
     * @return the value; 0 for another selector; -1 on failure
     */
    public static native long nReadTimerCounterValue(int selector);

    /**
     * Reads the module's identity.
     *
     * @param selector 1 serial number, 2 and 3 hardware revision major and minor
     *        (16 bits each), 4 and 5 firmware revision major and minor (8 bits each)
     * @return the value; -1 on failure or for another selector
     */
    public static native int nReadHardwareInfo(int selector);
}
