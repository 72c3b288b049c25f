/**
 * A typed face of the ZYN trigger module beside
 * {@link orvex.apps.dso.dravik.hwcontrol.HWAccess}: bus settings, conditions
 * and triggers as immutable values, checked against what the module can hold
 * and what each code means before anything reaches the module, and failures
 * as exceptions that say why.
 *
 * <table>
 * <caption>The classes</caption>
 * <tr><th>Class</th><th>What it is</th></tr>
 * <tr><td>{@link orvex.apps.dso.dravik.zyn.ZynModule}</td><td>the module: identity, timers and counters,
 * bus and LIN timing, arming the triggers, run control</td></tr>
 * <tr><td>{@link orvex.apps.dso.dravik.zyn.CanBus}, {@link orvex.apps.dso.dravik.zyn.CanClocking}</td>
 * <td>the CAN bus settings, and the bit clocking the module set up for them</td></tr>
 * <tr><td>{@link orvex.apps.dso.dravik.zyn.LinTiming}</td><td>the six LIN timing values</td></tr>
 * <tr><td>{@link orvex.apps.dso.dravik.zyn.CanCondition}</td><td>one CAN condition: kind, frame format,
 * identifier test, data test, data length code, timer or counter value</td></tr>
 * <tr><td>{@link orvex.apps.dso.dravik.zyn.NormalTrigger}, {@link orvex.apps.dso.dravik.zyn.LogicalTrigger},
 * {@link orvex.apps.dso.dravik.zyn.AdvancedTrigger} with {@link orvex.apps.dso.dravik.zyn.AdvancedPhrase},
 * {@link orvex.apps.dso.dravik.zyn.LinTrigger}</td><td>the four triggers</td></tr>
 * <tr><td>{@link orvex.apps.dso.dravik.zyn.DataBytes}</td><td>eight data bytes: a value, a range end or
 * a mask</td></tr>
 * <tr><td>{@link orvex.apps.dso.dravik.zyn.ModuleIdentity}</td><td>serial number and revisions</td></tr>
 * <tr><td>{@link orvex.apps.dso.dravik.zyn.ZynException}</td><td>a failure of the library, with its
 * reason</td></tr>
 * <tr><td>{@link orvex.apps.dso.dravik.zyn.CanConditionKind},
 * {@link orvex.apps.dso.dravik.zyn.FrameFormat}, {@link orvex.apps.dso.dravik.zyn.CompareOperator},
 * {@link orvex.apps.dso.dravik.zyn.CanBusProtocol}, {@link orvex.apps.dso.dravik.zyn.AdvancedAction},
 * {@link orvex.apps.dso.dravik.zyn.LinTriggerKind}, {@link orvex.apps.dso.dravik.zyn.TimerCounter}</td>
 * <td>the codes of {@code HWAccess}, each documented once with what the module is told</td></tr>
 * </table>
 *
 * <h2>Before and after</h2>
 * The Normal trigger on a standard frame with identifier 0x123, through
 * {@code HWAccess}: every failure, and many wrong arguments, come back as
 * {@code false}, and a CAN trigger without a clocking query before clocks the
 * bus at 1000 bit/s.
 *
 * <pre>{@code
 * int[] clockingInfo = {500000, 0, 0};
 * boolean clocked = HWAccess.nGetNumberOfQuanta(clockingInfo);
 * short[] none = new short[8];
 * boolean armed = HWAccess.nNormalTriggerCondition((short) 2, (short) 1, true, 0x123, 0, (short) 1,
 *         none, none, none, (short) 1, (short) 0, (short) 1, 70, (short) 1, true);
 * if (!clocked || !armed) {
 *     System.err.println("failed; see Vantrel.log");
 * }
 * }</pre>
 *
 * <p>The same through this package: the same two {@code HWAccess} calls with
 * the same arguments, so the module receives the same requests. A wrong value
 * is refused with an {@link java.lang.IllegalArgumentException} that names
 * it, and a failure throws a {@link orvex.apps.dso.dravik.zyn.ZynException}
 * that says why.
 *
 * <pre>{@code
 * ZynModule module = ZynModule.open();
 * module.configureCanBus(CanBus.builder()
 *         .bitRate(500000)
 *         .protocol(CanBusProtocol.PROTOCOL_1)
 *         .samplePoint(70)
 *         .syncJumpWidth(1)
 *         .acknowledge(true)
 *         .build());
 * module.arm(NormalTrigger.of(CanCondition.builder(CanConditionKind.FRAME_TYPE)
 *         .frameFormat(FrameFormat.STANDARD)
 *         .identifier(CompareOperator.EQUAL, 0x123)
 *         .build()));
 * }</pre>
 *
 * <h2>What is checked here, and what is left to the library</h2>
 * Every value is checked against the module field it fills (identifiers of 11
 * or 29 bits, LIN identifiers of 6 bits, data bytes, data length codes,
 * timers of 48 and counters of 32 bits, the 8-bit timing registers, the LIN
 * timing fields, the bit rates the clocking makes) and every code against its
 * meaning: a condition takes only the parts its kind compares and needs every
 * part its kind compares; single-value and range operators are told apart; a
 * trigger refuses the conditions its program does not write as their kind
 * stands for; the Advanced trigger is checked against the module's states,
 * phrases and comparators. A CAN trigger needs a bus set up first, a LIN
 * trigger a LIN timing.
 *
 * <p>Left to the library and the module: what the module does with the values
 * (the meaning of the operators other than {@link
 * orvex.apps.dso.dravik.zyn.CompareOperator#EQUAL} and {@link
 * orvex.apps.dso.dravik.zyn.CompareOperator#IN_RANGE}, of the timer and
 * counter actions, of the error-information bits and of the LIN timing is not
 * documented), whether a frame of the bus ever meets a condition, and the
 * failures the library reports as success (see {@link
 * orvex.apps.dso.dravik.zyn.ZynModule}).
 */
package orvex.apps.dso.dravik.zyn;
