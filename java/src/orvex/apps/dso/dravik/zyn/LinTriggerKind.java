package orvex.apps.dso.dravik.zyn;

/**
 * What a {@link LinTrigger} compares: the {@code linTriggerType} argument of
 * {@link orvex.apps.dso.dravik.hwcontrol.HWAccess#nLINTriggerCondition}.
 * {@code HWAccess} also takes type 5, which writes exactly what type 4
 * writes, and any other value, which programs no frame condition at all.
 */
public enum LinTriggerKind {
    /** Type 1: the frame identifier. */
    IDENTIFIER(1),
    /** Type 2: the frame data under a mask. */
    DATA(2),
    /** Type 3: the frame identifier and the frame data. */
    IDENTIFIER_AND_DATA(3),
    /**
     * Type 4: the frame error information: "TRMaskLinFrameErrorInfoMR" gets
     * the mask and the error-information evaluator gets 8. Which error each
     * bit stands for is not documented by the library.
     */
    ERROR_INFORMATION(4);

    private final int code;

    LinTriggerKind(int code) {
        this.code = code;
    }

    /**
     * The {@code linTriggerType} code.
     *
     * @return 1 to 4
     */
    public int code() {
        return code;
    }
}
