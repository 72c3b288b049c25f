package orvex.apps.dso.dravik.testkit;

import org.junit.jupiter.api.extension.BeforeAllCallback;
import org.junit.jupiter.api.extension.BeforeEachCallback;
import org.junit.jupiter.api.extension.ExtensionContext;
import org.junit.jupiter.api.extension.ParameterContext;
import org.junit.jupiter.api.extension.ParameterResolver;

/**
 * Gives the tests of a class the simulated ZYN module, with
 * {@code @ExtendWith(SimulatedModuleExtension.class)}: HWAccess in the same
 * JVM reaches it, and a {@link SimulatedModule} parameter of a test method,
 * a lifecycle method or the constructor is the test's view of it.
 *
 * <p>One simulated module serves the whole test run of the JVM: it starts
 * when the first class that uses the extension starts, and stops when the
 * run ends. Before each test it is reset to its power-on state
 * ({@link SimulatedModule#reset()}). The library behind HWAccess is not
 * reset: what its calls store stays for the next test (see the package
 * documentation).
 *
 * <p>When the simulated module cannot start, or HWAccess cannot be pointed at
 * it, every test of the class fails with a {@link SimulatedModuleException}
 * that says why.
 *
 * <p>The module takes one test at a time. Tests run in parallel that use it
 * should hold the lock {@link #RESOURCE}:
 * {@code @ResourceLock(SimulatedModuleExtension.RESOURCE)}.
 */
public final class SimulatedModuleExtension implements BeforeAllCallback, BeforeEachCallback, ParameterResolver {
    /** The name of the simulated module as a resource that tests run in parallel share. */
    public static final String RESOURCE = "orvex.apps.dso.dravik.testkit.SimulatedModule";

    private static final ExtensionContext.Namespace NAMESPACE =
            ExtensionContext.Namespace.create(SimulatedModuleExtension.class);

    @Override
    public void beforeAll(ExtensionContext context) {
        simulator(context);
    }

    @Override
    public void beforeEach(ExtensionContext context) {
        simulator(context).module().reset();
    }

    @Override
    public boolean supportsParameter(ParameterContext parameter, ExtensionContext context) {
        return parameter.getParameter().getType() == SimulatedModule.class;
    }

    @Override
    public Object resolveParameter(ParameterContext parameter, ExtensionContext context) {
        return simulator(context).module();
    }

    /** The run's simulated module, started on first use; its failure to start is every later user's too. */
    private static RunningSimulator simulator(ExtensionContext context) {
        return context.getRoot().getStore(NAMESPACE).getOrComputeIfAbsent(RunningSimulator.class,
                key -> RunningSimulator.start(), RunningSimulator.class);
    }
}
