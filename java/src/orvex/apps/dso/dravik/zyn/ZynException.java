package orvex.apps.dso.dravik.zyn;

import java.util.Arrays;
import java.util.Collections;
import java.util.List;

/**
 * A call of {@link orvex.apps.dso.dravik.hwcontrol.HWAccess} that reported a
 * failure (false or -1), with the reason taken from what the library logged
 * during the call. When the library's log is off (its folder does not exist),
 * the reason says so and names the folder that turns it on.
 */
public final class ZynException extends RuntimeException {
    private static final long serialVersionUID = 1L;

    private final String method;
    private final String reason;
    private final String[] logLines;

    ZynException(String method, String reason, List<String> logLines) {
        super(method + " failed: " + reason);
        this.method = method;
        this.reason = reason;
        this.logLines = logLines.toArray(new String[0]);
    }

    /**
     * The {@code HWAccess} method that failed.
     *
     * @return its name, for example {@code "nNormalTriggerCondition"}
     */
    public String method() {
        return method;
    }

    /**
     * Why it failed, in words.
     *
     * @return the reason
     */
    public String reason() {
        return reason;
    }

    /**
     * The lines the library logged during the call.
     *
     * @return the lines without their line ends; empty when the log is off
     */
    public List<String> logLines() {
        return Collections.unmodifiableList(Arrays.asList(logLines));
    }
}
