package orvex.apps.dso.dravik.zyn;

import java.util.Objects;

/**
 * The CAN bit clocking the module set up for a requested rate: the nearest
 * rate it makes, and the time quanta into which it divides each bit.
 * Immutable.
 */
public final class CanClocking {
    private final int requestedBitRate;
    private final int actualBitRate;
    private final int quantaPerBit;

    CanClocking(int requestedBitRate, int actualBitRate, int quantaPerBit) {
        this.requestedBitRate = requestedBitRate;
        this.actualBitRate = actualBitRate;
        this.quantaPerBit = quantaPerBit;
    }

    /**
     * The rate asked for.
     *
     * @return bit/s
     */
    public int requestedBitRate() {
        return requestedBitRate;
    }

    /**
     * The rate set up.
     *
     * @return bit/s, 1000 to 1000000
     */
    public int actualBitRate() {
        return actualBitRate;
    }

    /**
     * The time quanta per bit.
     *
     * @return 20, 40, 80 or 200
     */
    public int quantaPerBit() {
        return quantaPerBit;
    }

    @Override
    public boolean equals(Object other) {
        if (!(other instanceof CanClocking)) {
            return false;
        }
        CanClocking that = (CanClocking) other;
        return requestedBitRate == that.requestedBitRate && actualBitRate == that.actualBitRate
                && quantaPerBit == that.quantaPerBit;
    }

    @Override
    public int hashCode() {
        return Objects.hash(requestedBitRate, actualBitRate, quantaPerBit);
    }

    @Override
    public String toString() {
        return "CanClocking[" + actualBitRate + " bit/s (requested " + requestedBitRate + "), " + quantaPerBit
                + " quanta per bit]";
    }
}
