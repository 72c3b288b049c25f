package orvex.apps.dso.dravik.zyn;

import java.util.Objects;

/**
 * The CAN bus settings: the bit rate, the bus and transceiver selection, the
 * bit timing and whether the module takes part in the bus.
 * {@link ZynModule#configureCanBus(CanBus)} sets up the module's bit clocking
 * for the rate, and every CAN trigger armed afterwards carries the other
 * settings. Made by a {@link Builder}, which needs every setting; immutable.
 *
 * <pre>{@code
 * CanBus bus = CanBus.builder()
 *         .bitRate(500000)
 *         .protocol(CanBusProtocol.PROTOCOL_1)
 *         .samplePoint(70)
 *         .syncJumpWidth(1)
 *         .acknowledge(true)
 *         .build();
 * }</pre>
 */
public final class CanBus {
    /** The lowest bit rate the module's clocking makes, in bit/s. */
    public static final int MIN_BIT_RATE = 1000;
    /** The highest bit rate the module's clocking makes, in bit/s. */
    public static final int MAX_BIT_RATE = 1000000;
    /** The largest value of the 8-bit sample point and synchronisation jump width registers. */
    public static final int LARGEST_TIMING_VALUE = 0xFF;

    private final int bitRate;
    private final CanBusProtocol protocol;
    private final int samplePoint;
    private final int syncJumpWidth;
    private final boolean acknowledge;

    private CanBus(Builder builder) {
        bitRate = builder.bitRate;
        protocol = builder.protocol;
        samplePoint = builder.samplePoint;
        syncJumpWidth = builder.syncJumpWidth;
        acknowledge = builder.acknowledge;
    }

    /**
     * A builder without settings.
     *
     * @return an empty builder
     */
    public static Builder builder() {
        return new Builder();
    }

    /**
     * The requested bit rate.
     *
     * @return bit/s, 1000 to 1000000
     */
    public int bitRate() {
        return bitRate;
    }

    /**
     * The bus and transceiver selection.
     *
     * @return the protocol
     */
    public CanBusProtocol protocol() {
        return protocol;
    }

    /**
     * The value of the register "CanProtocolTimingSamplePointLocation".
     *
     * @return 0 to 255
     */
    public int samplePoint() {
        return samplePoint;
    }

    /**
     * The value of the register "CanProtocolTimingSJW".
     *
     * @return 0 to 255
     */
    public int syncJumpWidth() {
        return syncJumpWidth;
    }

    /**
     * Whether the module takes part in the bus.
     *
     * @return true when it acknowledges frames and sends error frames
     */
    public boolean acknowledge() {
        return acknowledge;
    }

    short protocolCode() {
        return (short) protocol.code();
    }

    short syncJumpWidthCode() {
        return (short) syncJumpWidth;
    }

    @Override
    public boolean equals(Object other) {
        if (!(other instanceof CanBus)) {
            return false;
        }
        CanBus that = (CanBus) other;
        return bitRate == that.bitRate && protocol == that.protocol && samplePoint == that.samplePoint
                && syncJumpWidth == that.syncJumpWidth && acknowledge == that.acknowledge;
    }

    @Override
    public int hashCode() {
        return Objects.hash(bitRate, protocol, samplePoint, syncJumpWidth, acknowledge);
    }

    @Override
    public String toString() {
        return "CanBus[" + bitRate + " bit/s, " + protocol + ", sample point " + samplePoint
                + ", sync jump width " + syncJumpWidth + (acknowledge ? ", acknowledging" : ", silent") + "]";
    }

    /** Collects the five settings, each of which {@link #build()} needs. */
    public static final class Builder {
        private int bitRate = -1;
        private CanBusProtocol protocol;
        private int samplePoint = -1;
        private int syncJumpWidth = -1;
        private Boolean acknowledge;

        private Builder() {
        }

        /**
         * The bit rate to set up; the module's clocking makes the nearest
         * rate it can, which {@link ZynModule#configureCanBus(CanBus)} returns.
         *
         * @param bitsPerSecond 1000 to 1000000
         * @return this builder
         * @throws IllegalArgumentException for a rate outside 1000 to 1000000 bit/s
         */
        public Builder bitRate(int bitsPerSecond) {
            bitRate = (int) Check.range("bitRate", bitsPerSecond, MIN_BIT_RATE, MAX_BIT_RATE,
                    "bit/s the module's clocking makes");
            return this;
        }

        /**
         * The bus and transceiver selection.
         *
         * @param value the protocol
         * @return this builder
         */
        public Builder protocol(CanBusProtocol value) {
            protocol = Check.notNull(value, "protocol");
            return this;
        }

        /**
         * The value of the 8-bit register
         * "CanProtocolTimingSamplePointLocation"; its unit is not documented
         * by the library.
         *
         * @param value 0 to 255
         * @return this builder
         * @throws IllegalArgumentException for a value the register does not hold
         */
        public Builder samplePoint(int value) {
            samplePoint = (int) Check.range("samplePoint", value, 0, LARGEST_TIMING_VALUE,
                    "the 8-bit register CanProtocolTimingSamplePointLocation");
            return this;
        }

        /**
         * The value of the 8-bit register "CanProtocolTimingSJW"; its unit is
         * not documented by the library.
         *
         * @param value 0 to 255
         * @return this builder
         * @throws IllegalArgumentException for a value the register does not hold
         */
        public Builder syncJumpWidth(int value) {
            syncJumpWidth = (int) Check.range("syncJumpWidth", value, 0, LARGEST_TIMING_VALUE,
                    "the 8-bit register CanProtocolTimingSJW");
            return this;
        }

        /**
         * Whether the module takes part in the bus: true acknowledges frames
         * and sends error frames ("CanAckEnable" 1, "CanErrorFrameEnable" 3),
         * false does neither (both 0).
         *
         * @param takesPart whether the module takes part
         * @return this builder
         */
        public Builder acknowledge(boolean takesPart) {
            acknowledge = takesPart;
            return this;
        }

        /**
         * The settings.
         *
         * @return the settings
         * @throws IllegalStateException when a setting was not given
         */
        public CanBus build() {
            require(bitRate >= 0, "bitRate");
            require(protocol != null, "protocol");
            require(samplePoint >= 0, "samplePoint");
            require(syncJumpWidth >= 0, "syncJumpWidth");
            require(acknowledge != null, "acknowledge");
            return new CanBus(this);
        }

        private static void require(boolean given, String setting) {
            if (!given) {
                throw new IllegalStateException("a CanBus needs " + setting + "(...)");
            }
        }
    }
}
