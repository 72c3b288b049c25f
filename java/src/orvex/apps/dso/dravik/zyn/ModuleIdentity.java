package orvex.apps.dso.dravik.zyn;

import java.util.Objects;

/**
 * The module's serial number and revisions, as
 * {@link ZynModule#identity()} reads them. Immutable.
 */
public final class ModuleIdentity {
    private final int serialNumber;
    private final int hardwareMajor;
    private final int hardwareMinor;
    private final int firmwareMajor;
    private final int firmwareMinor;

    ModuleIdentity(int serialNumber, int hardwareMajor, int hardwareMinor, int firmwareMajor, int firmwareMinor) {
        this.serialNumber = serialNumber;
        this.hardwareMajor = hardwareMajor;
        this.hardwareMinor = hardwareMinor;
        this.firmwareMajor = firmwareMajor;
        this.firmwareMinor = firmwareMinor;
    }

    /**
     * The serial number ("HardwareSerialNum").
     *
     * @return 0 to 65535
     */
    public int serialNumber() {
        return serialNumber;
    }

    /**
     * The hardware revision's major part ("HardwareRevMajor").
     *
     * @return 0 to 65535
     */
    public int hardwareRevisionMajor() {
        return hardwareMajor;
    }

    /**
     * The hardware revision's minor part ("HardwareRevMinor").
     *
     * @return 0 to 65535
     */
    public int hardwareRevisionMinor() {
        return hardwareMinor;
    }

    /**
     * The firmware revision's major part ("FirmwareSet0RevMajor").
     *
     * @return 0 to 255
     */
    public int firmwareRevisionMajor() {
        return firmwareMajor;
    }

    /**
     * The firmware revision's minor part ("FirmwareSet0RevMinor").
     *
     * @return 0 to 255
     */
    public int firmwareRevisionMinor() {
        return firmwareMinor;
    }

    @Override
    public boolean equals(Object other) {
        if (!(other instanceof ModuleIdentity)) {
            return false;
        }
        ModuleIdentity that = (ModuleIdentity) other;
        return serialNumber == that.serialNumber && hardwareMajor == that.hardwareMajor
                && hardwareMinor == that.hardwareMinor && firmwareMajor == that.firmwareMajor
                && firmwareMinor == that.firmwareMinor;
    }

    @Override
    public int hashCode() {
        return Objects.hash(serialNumber, hardwareMajor, hardwareMinor, firmwareMajor, firmwareMinor);
    }

    @Override
    public String toString() {
        return "ModuleIdentity[serial number " + serialNumber + ", hardware " + hardwareMajor + "." + hardwareMinor
                + ", firmware " + firmwareMajor + "." + firmwareMinor + "]";
    }
}
