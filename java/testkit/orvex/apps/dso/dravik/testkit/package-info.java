/**
 * The test kit of HWAccess: the simulated ZYN module for an application's
 * JUnit 5 tests, on Linux and on Windows, with no hardware, no environment
 * variable and no build configuration.
 *
 * <pre>
 * &#64;ExtendWith(SimulatedModuleExtension.class)
 * class TriggerScreenTest {
 *     &#64;Test
 *     void armsTheIdentifier(SimulatedModule module) {
 *         int[] clocking = {500000, 0, 0};
 *         assertTrue(HWAccess.nGetNumberOfQuanta(clocking));
 *         assertTrue(HWAccess.nNormalTriggerCondition((short) 2, (short) 1, true, 0x123, 0, (short) 1,
 *                 new short[8], new short[8], new short[8], (short) 1, (short) 8, (short) 1, 70, (short) 1, true));
 *         assertEquals(0x123L &lt;&lt; 18, module.register("TRGEValueCanFrameIdMR", 0));
 *         assertFalse(module.requests().isEmpty());
 *     }
 * }
 * </pre>
 *
 * <h2>What it needs</h2>
 * {@code hwaccess.jar} and {@code hwaccess-testkit.jar} of the same version,
 * and JUnit 5's API, on the test class path: nothing else. The kit carries
 * the simulated module {@code zynsim} for {@code linux-x86_64} and
 * {@code windows-x86_64} (with the {@code FTD2XX.dll} stand-in that reaches
 * it on Windows) and extracts them as HWAccess extracts its native libraries:
 * into {@code zyn-hwaccess/testkit-VERSION-HASH} below the user's cache (or
 * below {@code -Dorvex.hwaccess.cache}), each file checked against the size
 * and SHA-256 the jar lists for it, with the same rules for the cache.
 *
 * <h2>How HWAccess reaches it</h2>
 * The kit starts one {@code zynsim} for the JVM's test run, serving the
 * module and its control requests on two loopback TCP ports that it picks
 * itself, each with a secret of 128 bits that zynsim draws at start: the kit
 * reads them from zynsim's output, and neither ever crosses a link or lands
 * in a file or the environment. It then loads HWAccess's native library (if
 * it is not loaded yet) and tells our D2XX stand-in, through the stand-in's
 * own call {@code ZYN_SelectSimulator}, which it reaches with a small JNI
 * helper of its own, to reach the simulated module instead of USB or
 * {@code ZYN_SIMULATOR}. On Windows the kit loads its stand-in
 * {@code FTD2XX.dll} before HWAccess loads {@code Zynlink.dll}, which then
 * takes it instead of FTDI's. The driver and the native library are untouched:
 * their requests and log lines are those of a real module.
 *
 * <p>An application without the kit on its class path never meets any of
 * this: nothing reads a file, a property or a place that a test run could
 * leave behind.
 *
 * <p>HWAccess must not be used in the JVM before the kit is: on Windows
 * {@code Zynlink.dll} would have taken FTDI's {@code FTD2XX.dll}; and on Linux
 * HWAccess must load the stand-in of its own jar (a folder of
 * {@code -Dorvex.hwaccess.libraries}, or {@code java.library.path}, may hold
 * another D2XX library). Otherwise every test fails with a
 * {@link orvex.apps.dso.dravik.testkit.SimulatedModuleException} that names
 * the D2XX library in the way.
 *
 * <h2>What is reset, and what is not</h2>
 * Before each test the module is reset to its power-on state: registers,
 * timers, counters, the list of requests, and every fault off. The library
 * behind HWAccess is not reset, as no native method resets it: the last bit
 * rate that {@code nGetNumberOfQuanta} asked for, the LIN timing of
 * {@code nSetLINTimingInformation} and the settings groups stay from one test
 * to the next, and a link that {@code nConnectToHW} left open stays open. A
 * test that needs them sets them itself. Its log,
 * {@code ~/OrvexApplications/DRAVIK/Temp/Vantrel.log}, is written as usual.
 *
 * <h2>Faults</h2>
 * {@link orvex.apps.dso.dravik.testkit.SimulatedModule} tells the module to
 * leave a read unanswered, to spoil a reply, to drop the link or to refuse
 * connections: the test then sees what HWAccess does with a module that
 * misbehaves, which a real module shows only now and then.
 */
package orvex.apps.dso.dravik.testkit;
