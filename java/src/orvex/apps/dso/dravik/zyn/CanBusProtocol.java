package orvex.apps.dso.dravik.zyn;

/**
 * The bus and transceiver selection of the CAN bus setup: the
 * {@code busProtocol} argument of the CAN trigger methods of
 * {@link orvex.apps.dso.dravik.hwcontrol.HWAccess}. Each constant says what
 * the module's registers are given; which bus or transceiver that is on a
 * given module is not documented by the library.
 */
public enum CanBusProtocol {
    /** Code 1: "BusProtocolControl" 4, "VbatEnable" 0, "VbatSenseSource" 1. */
    PROTOCOL_1(1),
    /** Code 2: "BusProtocolControl" 8, "VbatEnable" 0, "VbatSenseSource" 1. */
    PROTOCOL_2(2),
    /** Code 3: "BusProtocolControl" 12, "VbatEnable" 3, "VbatSenseSource" 0. */
    PROTOCOL_3(3);

    private final int code;

    CanBusProtocol(int code) {
        this.code = code;
    }

    /**
     * The code {@code HWAccess} takes.
     *
     * @return 1 to 3
     */
    public int code() {
        return code;
    }
}
