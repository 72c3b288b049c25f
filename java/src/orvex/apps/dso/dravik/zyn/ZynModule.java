package orvex.apps.dso.dravik.zyn;

import java.util.Collections;
import java.util.List;
import java.util.Locale;
import java.util.function.BooleanSupplier;
import java.util.function.Predicate;

import orvex.apps.dso.dravik.hwcontrol.HWAccess;

/**
 * The ZYN module, reached through {@link HWAccess}: its identity, timers and
 * counters, the CAN bus and LIN timing, the four triggers and the run control
 * of its two trigger machines. Every method either does what it says or
 * throws: an {@link IllegalStateException} when a setting the call needs was
 * not made through this handle first, and a {@link ZynException} when the
 * {@code HWAccess} method it calls reports a failure, with the reason the
 * library logged.
 *
 * <p>The library drives one module per process and keeps its settings (the
 * bus clocking, the LIN timing) process-wide, so there is one handle per
 * process: {@link #open()} always returns it. Its calls run one at a time;
 * an application that also calls {@code HWAccess} directly from another thread
 * at the same moment may find that call's log lines in a reason. A setting
 * made by calling {@code HWAccess} directly (a clocking query, a LIN timing)
 * is not seen by this handle, but it changes what the module receives.
 *
 * <p>Every call opens the link to the module and closes it again;
 * {@link #connect()} is needed only to learn early whether a module answers.
 * A call cannot be interrupted, and {@link #configureCanBus(CanBus)} holds its
 * thread for 2 to 3 seconds.
 *
 * <p>What the library reports as success cannot be caught here: a failed write
 * inside {@link #startCanMachine()} or {@link #startLinMachine()}, the failed
 * final start write of a Normal or Logical trigger, a failed bus clocking
 * inside a CAN trigger, a failed read inside a trigger program, and failed
 * writes of a LIN trigger after its bus setup all leave the call successful. A failed
 * clocking of {@link #configureCanBus(CanBus)} is caught: the library then
 * gives the rate 0, which no clocking makes.
 *
 * <pre>{@code
 * ZynModule module = ZynModule.open();
 * ModuleIdentity identity = module.identity();
 * CanClocking clocking = module.configureCanBus(CanBus.builder()
 *         .bitRate(500000)
 *         .protocol(CanBusProtocol.PROTOCOL_1)
 *         .samplePoint(70)
 *         .syncJumpWidth(1)
 *         .acknowledge(true)
 *         .build());
 * System.out.println(identity + ", " + clocking);
 * module.arm(NormalTrigger.of(CanCondition.builder(CanConditionKind.EVENT).build()));
 * long counter = module.read(TimerCounter.COUNTER_0);
 * System.out.println("counter 0: " + counter);
 * }</pre>
 */
public final class ZynModule {
    private static final ZynModule MODULE = new ZynModule();

    // The library's serialisation covers one native call; this covers a
    // call and the reading of its log.
    private final Object calls = new Object();
    private CanBus canBus;
    private LinTiming linTiming;

    private ZynModule() {
    }

    /**
     * The process's module handle. Loads the library when it is not loaded
     * yet.
     *
     * @return the handle
     * @throws UnsatisfiedLinkError when the library cannot be loaded
     */
    public static ZynModule open() {
        try {
            // Loading deletes the log: a call's log window starts after it.
            Class.forName(HWAccess.class.getName(), true, HWAccess.class.getClassLoader());
        } catch (ClassNotFoundException e) {
            throw new NoClassDefFoundError(e.getMessage());
        }
        return MODULE;
    }

    /**
     * Opens the link to the module and leaves it open
     * ({@link HWAccess#nConnectToHW()}); the next call uses it or opens it
     * again.
     *
     * @throws ZynException when no module could be reached
     */
    public void connect() {
        call("nConnectToHW", HWAccess::nConnectToHW);
    }

    /**
     * The module's serial number and revisions: five reads
     * ({@link HWAccess#nReadHardwareInfo(int)} 1 to 5).
     *
     * @return the identity
     * @throws ZynException when a read failed
     */
    public ModuleIdentity identity() {
        return new ModuleIdentity(hardwareInfo(1, "the serial number"),
                hardwareInfo(2, "the hardware revision's major part"),
                hardwareInfo(3, "the hardware revision's minor part"),
                hardwareInfo(4, "the firmware revision's major part"),
                hardwareInfo(5, "the firmware revision's minor part"));
    }

    /**
     * Reads a timer or counter ({@link HWAccess#nReadTimerCounterValue(int)}).
     *
     * @param which the timer or counter
     * @return its value: 48 bits of a timer, 32 of a counter
     * @throws ZynException when the read failed
     */
    public long read(TimerCounter which) {
        Check.notNull(which, "which");
        synchronized (calls) {
            LibraryLog log = LibraryLog.mark();
            long value = HWAccess.nReadTimerCounterValue(which.code());
            if (value == -1) {
                throw failure("nReadTimerCounterValue", which.name().toLowerCase(Locale.ROOT).replace('_', ' '), log);
            }
            return value;
        }
    }

    /**
     * Sets up the module's CAN bit clocking for the bus's rate
     * ({@link HWAccess#nGetNumberOfQuanta(int[])}, which holds the thread for
     * 2 to 3 seconds) and keeps the bus for the CAN triggers armed afterwards.
     * Every CAN trigger sets the clocking up again at this rate. When the
     * call fails the bus set up before, if any, stays.
     *
     * @param bus the bus settings
     * @return the clocking the module set up
     * @throws ZynException when the module could not be reached, or its clocking was not set up
     *         (then no bus is kept, and CAN triggers are refused until this succeeds)
     */
    public CanClocking configureCanBus(CanBus bus) {
        Check.notNull(bus, "bus");
        synchronized (calls) {
            LibraryLog log = LibraryLog.mark();
            int[] clockingInfo = {bus.bitRate(), 0, 0};
            if (!HWAccess.nGetNumberOfQuanta(clockingInfo)) {
                throw failure("nGetNumberOfQuanta", null, log);
            }
            if (clockingInfo[1] == 0) {
                // The library keeps the rate 0 now, and the next CAN trigger would clock at it.
                canBus = null;
                throw new ZynException("nGetNumberOfQuanta", "the library reported success, but the module's"
                        + " clocking was not set up: the driver's clocking call failed and gave the rate 0 and "
                        + clockingInfo[2] + " quanta per bit (the module stopped answering, or its link broke)",
                        log.isOn() ? log.linesSinceMark() : Collections.<String>emptyList());
            }
            canBus = bus;
            return new CanClocking(bus.bitRate(), clockingInfo[1], clockingInfo[2]);
        }
    }

    /**
     * Keeps the six LIN timing values for the LIN triggers armed afterwards
     * ({@link HWAccess#nSetLINTimingInformation}); the module receives them
     * with the next LIN trigger.
     *
     * @param timing the timing
     */
    public void setLinTiming(LinTiming timing) {
        Check.notNull(timing, "timing");
        synchronized (calls) {
            // It only stores the values, and cannot fail.
            HWAccess.nSetLINTimingInformation(timing.timing(1), timing.timing(2), timing.timing(3),
                    timing.timing(4), timing.timing(5), timing.timing(6));
            linTiming = timing;
        }
    }

    /**
     * Arms a Normal trigger on the CAN bus set up before
     * ({@link HWAccess#nNormalTriggerCondition}); the CAN machine runs
     * afterwards.
     *
     * @param trigger the trigger
     * @throws IllegalStateException when no CAN bus was set up through {@link #configureCanBus(CanBus)}
     * @throws ZynException when the library reported a failure
     */
    public void arm(NormalTrigger trigger) {
        Check.notNull(trigger, "trigger");
        callOnCanBus("nNormalTriggerCondition", trigger::program);
    }

    /**
     * Arms a Logical trigger on the CAN bus set up before
     * ({@link HWAccess#nLogicalTriggerCondition}); the CAN machine runs
     * afterwards.
     *
     * @param trigger the trigger
     * @throws IllegalStateException when no CAN bus was set up through {@link #configureCanBus(CanBus)}
     * @throws ZynException when the library reported a failure
     */
    public void arm(LogicalTrigger trigger) {
        Check.notNull(trigger, "trigger");
        callOnCanBus("nLogicalTriggerCondition", trigger::program);
    }

    /**
     * Programs an Advanced trigger on the CAN bus set up before
     * ({@link HWAccess#nAdvancedTriggerCondition}) and leaves the CAN machine
     * stopped until {@link #startCanMachine()}.
     *
     * @param trigger the trigger
     * @throws IllegalStateException when no CAN bus was set up through {@link #configureCanBus(CanBus)}
     * @throws ZynException when the library reported a failure
     */
    public void program(AdvancedTrigger trigger) {
        Check.notNull(trigger, "trigger");
        callOnCanBus("nAdvancedTriggerCondition", trigger::program);
    }

    /**
     * Programs an Advanced trigger and starts the CAN machine:
     * {@link #program(AdvancedTrigger)}, then {@link #startCanMachine()}.
     *
     * @param trigger the trigger
     * @throws IllegalStateException when no CAN bus was set up through {@link #configureCanBus(CanBus)}
     * @throws ZynException when the library reported a failure
     */
    public void arm(AdvancedTrigger trigger) {
        synchronized (calls) {
            program(trigger);
            startCanMachine();
        }
    }

    /**
     * Arms a LIN trigger with the LIN timing set before
     * ({@link HWAccess#nLINTriggerCondition}); the LIN machine runs afterwards.
     *
     * @param trigger the trigger
     * @throws IllegalStateException when no LIN timing was set through {@link #setLinTiming(LinTiming)}
     * @throws ZynException when the library reported a failure
     */
    public void arm(LinTrigger trigger) {
        Check.notNull(trigger, "trigger");
        synchronized (calls) {
            if (linTiming == null) {
                throw new IllegalStateException("no LIN timing was set: call setLinTiming(LinTiming) first (without"
                        + " it the library writes 0 into all six LIN timing fields)");
            }
            call("nLINTriggerCondition", trigger::program);
        }
    }

    /**
     * Starts the CAN trigger machine, after stopping it ({@link HWAccess#nStartFSM()}).
     * A link left open by {@link #connect()} or by a failed trigger is closed
     * first. A failed write of the stop or the start is not reported by the
     * library.
     *
     * @throws ZynException when the module could not be reached
     */
    public void startCanMachine() {
        call("nStartFSM", HWAccess::nStartFSM);
    }

    /**
     * Starts the LIN trigger machine ({@link HWAccess#nStartLINFSM()}).
     * A failed write of its start sequence is not reported by the library.
     *
     * @throws ZynException when the module could not be reached, or the link not closed again
     */
    public void startLinMachine() {
        call("nStartLINFSM", HWAccess::nStartLINFSM);
    }

    /** Calls method, which reports a failure as false, and throws its failure with the reason logged. */
    private void call(String method, BooleanSupplier nativeCall) {
        synchronized (calls) {
            LibraryLog log = LibraryLog.mark();
            if (!nativeCall.getAsBoolean()) {
                throw failure(method, null, log);
            }
        }
    }

    /** As call, for a CAN trigger program, which needs the bus set up before. */
    private void callOnCanBus(String method, Predicate<CanBus> program) {
        synchronized (calls) {
            CanBus bus = requireCanBus();
            call(method, () -> program.test(bus));
        }
    }

    private int hardwareInfo(int selector, String what) {
        synchronized (calls) {
            LibraryLog log = LibraryLog.mark();
            int value = HWAccess.nReadHardwareInfo(selector);
            if (value == -1) {
                throw failure("nReadHardwareInfo", what, log);
            }
            return value;
        }
    }

    private CanBus requireCanBus() {
        if (canBus == null) {
            throw new IllegalStateException("no CAN bus was set up: call configureCanBus(CanBus) first (it sets up"
                    + " the module's bit clocking, which every CAN trigger sets up again at the rate it gave)");
        }
        return canBus;
    }

    private static ZynException failure(String method, String readWhat, LibraryLog log) {
        if (!log.isOn()) {
            return new ZynException(method, "the reason is unknown: the library's log is off, because its folder "
                    + log.file().getParent() + " does not exist (the library writes " + log.file().getFileName()
                    + " only there and never creates the folder); create it, and the next failure says why",
                    Collections.<String>emptyList());
        }
        List<String> lines = log.linesSinceMark();
        return new ZynException(method, FailureReason.explain(readWhat, lines), lines);
    }
}
