package orvex.apps.dso.dravik.testkit;

/**
 * What failed when the test kit could not start or reach its simulated module,
 * or when the module refused a request: the message says which and why.
 */
public class SimulatedModuleException extends RuntimeException {
    private static final long serialVersionUID = 1L;

    /** @param message what failed, and why */
    public SimulatedModuleException(String message) {
        super(message);
    }

    /**
     * @param message what failed
     * @param cause why
     */
    public SimulatedModuleException(String message, Throwable cause) {
        super(message, cause);
    }
}
