package orvex.apps.dso.dravik.zyn;

/**
 * The format of a CAN frame, and so the width of its identifier. Its code is
 * the {@code frameFormat} argument of the CAN trigger methods of
 * {@link orvex.apps.dso.dravik.hwcontrol.HWAccess}.
 */
public enum FrameFormat {
    /**
     * Code 1: a standard frame with an 11-bit identifier (0 to 0x7FF). The
     * library moves the identifier into the top 11 bits of the module's
     * 29-bit identifier comparator; frame-type code 1.
     */
    STANDARD(1, 0x7FF),
    /**
     * Code 2: an extended frame with a 29-bit identifier (0 to 0x1FFFFFFF),
     * compared as it is; frame-type code 2.
     */
    EXTENDED(2, 0x1FFFFFFF);

    private final int code;
    private final int largestIdentifier;

    FrameFormat(int code, int largestIdentifier) {
        this.code = code;
        this.largestIdentifier = largestIdentifier;
    }

    /**
     * The code the CAN trigger methods take.
     *
     * @return 1 or 2
     */
    public int code() {
        return code;
    }

    /**
     * The largest identifier a frame of this format carries.
     *
     * @return 0x7FF or 0x1FFFFFFF
     */
    public int largestIdentifier() {
        return largestIdentifier;
    }
}
