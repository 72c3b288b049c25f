package orvex.apps.dso.dravik.testkit;

import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.api.Test;

/**
 * HWAccess loaded with another D2XX library than our stand-in
 * (-Dorvex.hwaccess.libraries names a folder holding one): the kit cannot
 * point it at its simulated module, and says which library is in the way.
 */
class ForeignD2xxTest {
    @Test
    void theKitRefusesAnotherD2xxLibraryAndNamesIt() {
        SimulatedModuleException refused = assertThrows(SimulatedModuleException.class, RunningSimulator::start);
        String foreign = System.getProperty("orvex.hwaccess.libraries") + "/libftd2xx.so";
        assertTrue(refused.getMessage().startsWith("HWAccess reaches the module through " + foreign
                + ", which is not the D2XX stand-in of hwaccess"), refused.getMessage());
    }
}
