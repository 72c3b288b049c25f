package orvex.apps.dso.dravik.demo;

import java.io.IOException;
import java.util.Arrays;
import java.util.List;
import java.util.Map;

import orvex.apps.dso.dravik.hwcontrol.HWAccess;
import orvex.apps.dso.dravik.zynsim.ZynsimControl;

/**
 * Arms the simulated ZYN module the way the measurement application does, in
 * one JVM: connect, identity, CAN bit clocking, a Normal CAN trigger, an
 * Advanced CAN trigger with two states and a timer, and a LIN trigger. Each
 * section shows what the Java calls returned, the lines they added to the
 * library's log and the registers the module then holds (read through the
 * simulated module's control socket, system property zynsim.control). Each
 * trigger section ends with zynctl's explanation of the program the module
 * holds. Exits 0 only when every section gave the expected results.
 */
public final class TriggerDemo {
    private static final int EXIT_UNEXPECTED = 1;

    // Bus settings of every CAN trigger here: 500 kbit/s, bus protocol 1,
    // sample point register value 70, sync jump width 1, acknowledging frames.
    private static final int BIT_RATE = 500_000;
    private static final int QUANTA_AT_BIT_RATE = 40;
    private static final int SYNC_SEGMENT_AT_40_QUANTA = 2;
    private static final short BUS_PROTOCOL = 1;
    private static final int SAMPLE_POINT_LOCATION = 70;
    private static final short SYNC_JUMP_WIDTH = 1;
    private static final boolean ACK_ENABLE = true;

    private static final short STANDARD_FRAME = 1;
    private static final short OPERATOR_EQUAL = 1;
    private static final short OPERATOR_RANGE = 7;
    // Operators 1 and 7 (its range form) share operand code 8; an identifier
    // evaluator holds it shifted by 2, a timer evaluator ORed with comparator 0.
    private static final int OPERAND_CODE_EQUAL = 8;
    private static final int ID_EVALUATOR_EQUAL = OPERAND_CODE_EQUAL << 2;
    private static final int TIMER_EVALUATOR_EQUAL = OPERAND_CODE_EQUAL;
    private static final int IDENTIFIER = 0x123;
    private static final int STANDARD_ID_SHIFT = 18;                // 11 bits at the top of the 29-bit bound
    private static final int FRAME_TYPE_STANDARD_MASK = 4;
    private static final int EVALUATOR_ENABLED_COMPARATOR_0 = 32;
    private static final short DLC = 8;
    private static final int CAN_DATA_BYTES = 8;

    private static final long TIMER0_LIMIT = 1_000_000;
    private static final long TIMER_ACTION_START = 2;
    private static final long TRIGGER_OUT_FIRE = 3;

    private static final int HARDWARE_INFO_SELECTORS = 5;
    private static final int TIMER0_SELECTOR = 14;
    private static final long TIMER_LIMIT_EXCLUSIVE = 1L << 48;

    // Clocking fields the driver writes, by module bit address and width.
    private static final int CLOCKING_ACTUAL_RATE = 0x800428;
    private static final int CLOCKING_ACTUAL_RATE_WIDTH = 24;
    private static final int CLOCKING_QUANTA = 0x800440;
    private static final int CLOCKING_PRESCALER = 0x800488;
    private static final int CLOCKING_BYTE_WIDTH = 8;

    // LIN: an identifier range, the six timing values and where the module keeps them.
    private static final short LIN_IDENTIFIER = 1;
    private static final short LIN_CHECKSUM_CONTROL = 1;
    private static final int LIN_ID_LOW = 0x10;
    private static final int LIN_ID_HIGH = 0x20;
    private static final int[] LIN_TIMING = {1000, 19_200, 13, 2, 40, 100};
    private static final int[][] LIN_TIMING_FIELDS = {
        {0x801020, 16}, {0x801000, 24}, {0x801030, 16}, {0x801040, 16}, {0x801050, 16}, {0x801060, 16}};
    private static final int LIN_FSM_RUN = 0x800244;
    private static final int LIN_FSM_RUN_WIDTH = 2;
    private static final int LIN_DATA_BYTES = 8;

    private static final String[] STATE_SLOTS = {
        "TSPhrase0", "TSPhrase1", "TSPhrase2", "TSPhrase3", "TSPhrase4", "TSPhrase5", "TSPhrase6", "TSPhrase7"};

    private final DemoReport report;
    private final Explanation explanation;

    private TriggerDemo(DemoReport report) {
        this.report = report;
        this.explanation = new Explanation(report);
    }

    public static void main(String[] args) {
        int status;
        try (ZynsimControl module = ZynsimControl.connect()) {
            DemoReport report = new DemoReport(module, new LogTail(LogTail.defaultFile()));
            new TriggerDemo(report).run();
            status = summarize(report);
        } catch (IOException | IllegalStateException e) {
            System.err.println("demo: the simulated module's control socket failed: " + e.getMessage());
            status = EXIT_UNEXPECTED;
        }
        System.exit(status);
    }

    private void run() throws IOException {
        connect();
        identity();
        clocking();
        normalTrigger();
        advancedTrigger();
        linTrigger();
    }

    private static int summarize(DemoReport report) {
        System.out.println();
        List<String> failed = report.failedSections();
        int steps = report.sectionCount();
        if (failed.isEmpty()) {
            System.out.println("demo: all " + steps + " steps gave the expected results (" + report.checks()
                    + " checks).");
            return 0;
        }
        System.out.println("demo: " + failed.size() + " of " + steps + " steps gave unexpected results ("
                + String.join("; ", failed) + "): " + String.join("; ", report.failedChecks()));
        return EXIT_UNEXPECTED;
    }

    private void connect() throws IOException {
        report.section("a. Connect");
        boolean found = HWAccess.nConnectToHW();
        report.result("nConnectToHW()", found);
        String simulator = System.getenv("ZYN_SIMULATOR");
        if (found) {
            report.say(simulator == null || simulator.isEmpty()
                    ? "A ZYN module answered on the USB link."
                    : "A ZYN module answered: the simulated module zynsim, at " + simulator + ".");
        } else {
            report.say("No ZYN module answered.");
        }
        report.say("The library logs every module access to " + report.logFile());
        report.showLog();
        report.expect("nConnectToHW() found a module", found);
    }

    private void identity() throws IOException {
        report.section("b. Identity and a timer");
        String[] meanings = {"serial number", "hardware revision major", "hardware revision minor",
            "firmware revision major", "firmware revision minor"};
        String[] registers = {"HardwareSerialNum", "HardwareRevMajor", "HardwareRevMinor",
            "FirmwareSet0RevMajor", "FirmwareSet0RevMinor"};
        int[] info = new int[HARDWARE_INFO_SELECTORS];
        for (int selector = 1; selector <= HARDWARE_INFO_SELECTORS; selector++) {
            info[selector - 1] = HWAccess.nReadHardwareInfo(selector);
            report.result("nReadHardwareInfo(" + selector + ")  " + meanings[selector - 1], info[selector - 1]);
        }
        report.say(String.format("serial number %d, hardware revision %d.%d, firmware revision %d.%d",
                info[0], info[1], info[2], info[3], info[4]));
        report.showLog();
        Map<String, Long> held = report.showRegisters(0, registers);
        for (int n = 0; n < HARDWARE_INFO_SELECTORS; n++) {
            report.expectEqual("nReadHardwareInfo(" + (n + 1) + ") is " + registers[n], held.get(registers[n]),
                    info[n]);
        }

        long timer = HWAccess.nReadTimerCounterValue(TIMER0_SELECTOR);
        report.result("nReadTimerCounterValue(" + TIMER0_SELECTOR + ")  timer 0", timer);
        report.showLog();
        report.expect("timer 0 is a 48-bit value", timer >= 0 && timer < TIMER_LIMIT_EXCLUSIVE);
    }

    private void clocking() throws IOException {
        report.section("c. CAN bit clocking for " + BIT_RATE + " bit/s");
        int[] clockingInfo = {BIT_RATE, 0, 0};
        // The library holds the call for 2 to 3 s after setting up the clock.
        report.say("setting up the bit clocking, about 3 s...");
        long start = System.nanoTime();
        boolean done = HWAccess.nGetNumberOfQuanta(clockingInfo);
        double seconds = (System.nanoTime() - start) / 1e9;
        report.result("nGetNumberOfQuanta({" + BIT_RATE + ", 0, 0})",
                done + ", the array now " + Arrays.toString(clockingInfo) + String.format(" (%.1f s)", seconds));
        report.say("actual bit rate " + clockingInfo[1] + " bit/s, " + clockingInfo[2] + " time quanta per bit;"
                + " the CAN triggers below request this rate again");
        report.showLog();
        report.say("(the driver writes the clocking fields itself; they have no log lines)");
        report.say("clocking fields the module holds:");
        long rate = report.showField("actual bit rate", CLOCKING_ACTUAL_RATE, CLOCKING_ACTUAL_RATE_WIDTH);
        long quanta = report.showField("quanta per bit", CLOCKING_QUANTA, CLOCKING_BYTE_WIDTH);
        report.showField("prescaler", CLOCKING_PRESCALER, CLOCKING_BYTE_WIDTH);
        report.expect("nGetNumberOfQuanta returned true", done);
        report.expectEqual("actual bit rate", BIT_RATE, clockingInfo[1]);
        report.expectEqual("quanta per bit", QUANTA_AT_BIT_RATE, clockingInfo[2]);
        report.expectEqual("the module's actual bit rate field", BIT_RATE, rate);
        report.expectEqual("the module's quanta field", QUANTA_AT_BIT_RATE, quanta);
    }

    private void normalTrigger() throws IOException {
        report.section("d. Normal CAN trigger: standard identifier 0x123");
        short[] noData = new short[CAN_DATA_BYTES];
        boolean armed = HWAccess.nNormalTriggerCondition(AdvancedProgram.FRAME_WITH_IDENTIFIER, STANDARD_FRAME,
                true, IDENTIFIER, 0, OPERATOR_EQUAL, noData, noData, noData, OPERATOR_EQUAL, DLC, BUS_PROTOCOL,
                SAMPLE_POINT_LOCATION, SYNC_JUMP_WIDTH, ACK_ENABLE);
        report.result("nNormalTriggerCondition(frame with identifier, standard, id 0x123, operator 1,"
                + " bus protocol 1, sample point 70, sjw 1, ack on)", armed);
        List<String> lines = report.showLog(4, 6);
        report.showLogLinesOf(lines, "TRGEValueCanFrameIdMR[0]", "TRLEValueCanFrameIdMR[0]",
                "TPEvalCanFrameIdMR[0]", "TRMaskCanFrameTypeMR[0]", "TPEvalCanFrameTypeMR[0]");
        Map<String, Long> held = report.showRegisters(0, concat(new String[] {"TriggerFsmControl",
            "BusProtocolControl", "CanProtocolTimingSamplePointLocation", "CanProtocolTimingSJW",
            "CanProtocolTimingSyncSeg", "CanAckEnable", "CanErrorFrameEnable"}, STATE_SLOTS, new String[] {
            "TPCanOperator", "TPCanActionState", "TPCanActionTriggerOut", "TriggerOutInitialValue",
            "TriggerOutPulseBehavior", "TriggerOutDuration", "TriggerOutSynchronization",
            "TRGEValueCanFrameIdMR", "TRLEValueCanFrameIdMR", "TPEvalCanFrameIdMR", "TRMaskCanFrameTypeMR",
            "TPEvalCanFrameTypeMR"}));
        long bound = (long) IDENTIFIER << STANDARD_ID_SHIFT;
        report.expect("nNormalTriggerCondition returned true", armed);
        report.expectEqual("TRGEValueCanFrameIdMR", bound, held.get("TRGEValueCanFrameIdMR"));
        report.expectEqual("TRLEValueCanFrameIdMR", bound, held.get("TRLEValueCanFrameIdMR"));
        report.expectEqual("TPEvalCanFrameIdMR", ID_EVALUATOR_EQUAL, held.get("TPEvalCanFrameIdMR"));
        report.expectEqual("TRMaskCanFrameTypeMR", FRAME_TYPE_STANDARD_MASK, held.get("TRMaskCanFrameTypeMR"));
        report.expectEqual("TPEvalCanFrameTypeMR", EVALUATOR_ENABLED_COMPARATOR_0, held.get("TPEvalCanFrameTypeMR"));
        report.expectEqual("CanProtocolTimingSyncSeg (40 quanta from step c)", SYNC_SEGMENT_AT_40_QUANTA,
                held.get("CanProtocolTimingSyncSeg"));
        report.expectEqual("TriggerFsmControl (the CAN trigger machine runs)", 1, held.get("TriggerFsmControl"));
        explanation.show("state 0 watches phrase 0: standard frame, identifier = 0x123 (291)"
                + " -> fire the trigger output, stay in state 0");
    }

    private void advancedTrigger() throws IOException {
        report.section("e. Advanced CAN trigger: identifier, then timer 0, then fire");
        AdvancedProgram program = new AdvancedProgram();
        // State 0, phrase 0: identifier 0x123 moves to state 1 and starts timer 0.
        program.conditionType[0] = AdvancedProgram.FRAME_WITH_IDENTIFIER;
        program.frameFormat[0] = STANDARD_FRAME;
        program.idEnabled[0] = true;
        program.idValue1[0] = IDENTIFIER;
        program.idOperator[0] = OPERATOR_EQUAL;
        program.actions(0, AdvancedProgram.GO_TO_STATE_1, AdvancedProgram.TIMER0_START);
        // State 1, phrase 2: timer 0 reaching its limit fires the trigger output and stops.
        program.conditionType[2] = AdvancedProgram.TIMER0_CONDITION;
        program.timer0Value[2] = TIMER0_LIMIT;
        program.timerCounterOperator[2] = OPERATOR_EQUAL;
        program.actions(2, AdvancedProgram.FIRE_TRIGGER_AND_STOP);
        report.say("state 0, phrase 0: identifier 0x123 -> go to state 1, start timer 0");
        report.say("state 1, phrase 2: timer 0 = " + TIMER0_LIMIT + " -> fire the trigger output and stop");
        report.say("phrases 1, 3, 4, 5 unused (18)");
        boolean programmed = program.program(BUS_PROTOCOL, SAMPLE_POINT_LOCATION, SYNC_JUMP_WIDTH, ACK_ENABLE);
        report.result("nAdvancedTriggerCondition(...)", programmed);
        List<String> lines = report.showLog(4, 4);
        report.showLogLinesOf(lines, "TSPhrase0[1]", "TPCanActionState[0]", "TPCanActionTimer0[0]",
                "TRGEValueCanTimer0[0]", "TRLEValueCanTimer0[0]", "TPEvalCanTimer0[2]", "TPCanActionStopFsm[2]",
                "TPCanActionTriggerOut[2]");
        Map<String, Long> phrase0 = report.showRegisters(0, concat(new String[] {"TriggerFsmControl"},
            STATE_SLOTS, new String[] {"TPCanOperator", "TRGEValueCanFrameIdMR", "TRLEValueCanFrameIdMR",
            "TPEvalCanFrameIdMR", "TPEvalCanFrameTypeMR", "TPCanActionState", "TPCanActionTimer0",
            "TPCanActionTriggerOut", "TPCanActionStopFsm", "TRGEValueCanTimer0", "TRLEValueCanTimer0"}));
        Map<String, Long> state1 = report.showRegisters(1, STATE_SLOTS);
        Map<String, Long> phrase2 = report.showRegisters(2, "TPCanOperator", "TPEvalCanTimer0",
                "TPCanActionState", "TPCanActionTimer0", "TPCanActionTriggerOut", "TPCanActionStopFsm");
        report.expect("nAdvancedTriggerCondition returned true", programmed);
        report.expectEqual("TriggerFsmControl (left stopped)", 0, phrase0.get("TriggerFsmControl"));
        report.expectEqual("TPCanActionState[0] (go to state 1)", 1, phrase0.get("TPCanActionState"));
        report.expectEqual("TPCanActionTimer0[0] (start timer 0)", TIMER_ACTION_START,
                phrase0.get("TPCanActionTimer0"));
        report.expectEqual("TSPhrase0[1] (state 1 watches phrase 2)", 2, state1.get("TSPhrase0"));
        report.expectEqual("TRGEValueCanTimer0[0]", TIMER0_LIMIT, phrase0.get("TRGEValueCanTimer0"));
        report.expectEqual("TPEvalCanTimer0[2]", TIMER_EVALUATOR_EQUAL, phrase2.get("TPEvalCanTimer0"));
        report.expectEqual("TPCanActionTriggerOut[2]", TRIGGER_OUT_FIRE, phrase2.get("TPCanActionTriggerOut"));
        report.expectEqual("TPCanActionStopFsm[2]", 1, phrase2.get("TPCanActionStopFsm"));

        boolean started = HWAccess.nStartFSM();
        report.result("nStartFSM()", started);
        report.say("(it first closes a link left open; none was, so that close reports 2 and the call goes on)");
        report.showLog();
        Map<String, Long> running = report.showRegisters(0, "TriggerFsmControl");
        report.expect("nStartFSM returned true", started);
        report.expectEqual("TriggerFsmControl (the program runs)", 1, running.get("TriggerFsmControl"));
        explanation.showWithPicture("state 1 watches phrase 2: timer 0 = 1000000"
                + " -> fire the trigger output and stop");
    }

    private void linTrigger() throws IOException {
        report.section("f. LIN trigger: identifier range 0x10 to 0x20");
        boolean stored = HWAccess.nSetLINTimingInformation(LIN_TIMING[0], LIN_TIMING[1], LIN_TIMING[2],
                LIN_TIMING[3], LIN_TIMING[4], LIN_TIMING[5]);
        report.result("nSetLINTimingInformation" + Arrays.toString(LIN_TIMING).replace('[', '(').replace(']', ')'),
                stored);
        List<String> quiet = report.showLog();
        report.say("(the values wait in the library for the next LIN trigger)");
        short[] noData = new short[LIN_DATA_BYTES];
        boolean armed = HWAccess.nLINTriggerCondition(LIN_IDENTIFIER, LIN_CHECKSUM_CONTROL, LIN_ID_LOW, LIN_ID_HIGH,
                OPERATOR_RANGE, noData, noData, noData, OPERATOR_EQUAL, 0);
        report.result("nLINTriggerCondition(identifier, checksum control 1, 0x10, 0x20, operator 7)", armed);
        List<String> lines = report.showLog(4, 6);
        report.showLogLinesOf(lines, "TRGEValueLinFrameIdMR[0]", "TRLEValueLinFrameIdMR[0]",
                "TPEvalLinFrameIdMR[0]");
        Map<String, Long> held = report.showRegisters(0, "TRGEValueLinFrameIdMR", "TRLEValueLinFrameIdMR",
                "TPEvalLinFrameIdMR", "TPEvalLinFrameDataMR", "TPEvalLinFrameErrorInfoMR", "LinProtocolChecksumCtrl",
                "TPLinOperator", "TPLinActionState", "TPLinActionTriggerOut", "TPLinActionStopFsm",
                "TSLinPhrase0", "TSLinPhrase1", "TSLinPhrase2", "TSLinPhrase3", "TSLinPhrase4", "TSLinPhrase5",
                "TSLinPhrase6", "TSLinPhrase7");
        report.say("LIN fields without a register name:");
        long[] timing = new long[LIN_TIMING_FIELDS.length];
        for (int n = 0; n < LIN_TIMING_FIELDS.length; n++) {
            timing[n] = report.showField("LIN timing " + (n + 1), LIN_TIMING_FIELDS[n][0], LIN_TIMING_FIELDS[n][1]);
        }
        long linRun = report.showField("LIN trigger machine run", LIN_FSM_RUN, LIN_FSM_RUN_WIDTH);

        report.expect("nSetLINTimingInformation returned true, without a log line", stored && quiet.isEmpty());
        report.expect("nLINTriggerCondition returned true", armed);
        report.expectEqual("TRGEValueLinFrameIdMR", LIN_ID_LOW, held.get("TRGEValueLinFrameIdMR"));
        report.expectEqual("TRLEValueLinFrameIdMR", LIN_ID_HIGH, held.get("TRLEValueLinFrameIdMR"));
        report.expectEqual("TPEvalLinFrameIdMR", ID_EVALUATOR_EQUAL, held.get("TPEvalLinFrameIdMR"));
        report.expectEqual("LinProtocolChecksumCtrl", LIN_CHECKSUM_CONTROL, held.get("LinProtocolChecksumCtrl"));
        for (int n = 0; n < LIN_TIMING.length; n++) {
            report.expectEqual("LIN timing " + (n + 1), LIN_TIMING[n], timing[n]);
        }
        report.expectEqual("LIN trigger machine run field", 1, linRun);
        explanation.show("state 0 watches phrase 0: identifier in 0x10 (16)..0x20 (32)"
                + " -> fire the trigger output and stop");
    }

    private static String[] concat(String[]... parts) {
        return Arrays.stream(parts).flatMap(Arrays::stream).toArray(String[]::new);
    }
}
