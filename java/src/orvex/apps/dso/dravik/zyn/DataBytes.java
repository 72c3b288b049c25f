package orvex.apps.dso.dravik.zyn;

import java.util.Arrays;

/**
 * Eight data bytes, byte 0 first: a value, an end of a range or a mask of a
 * CAN or LIN data test. The module compares all eight bytes as one 64-bit
 * field in which byte k occupies bits 8k to 8k+7; a frame with fewer bytes is
 * handled through the mask. Which way the mask works (whether a set bit
 * includes or excludes its data bit from the comparison) is not documented
 * by the library. Immutable.
 */
public final class DataBytes {
    /** How many bytes a data value holds. */
    public static final int LENGTH = 8;

    private static final int LARGEST_BYTE = 0xFF;
    private static final int BITS_PER_BYTE = 8;

    private final int[] bytes;

    private DataBytes(int[] bytes) {
        this.bytes = bytes;
    }

    /**
     * Eight bytes, each 0 to 255.
     *
     * @param bytes byte 0 to byte 7
     * @return the value
     * @throws IllegalArgumentException for another count than eight, or a byte outside 0 to 255
     */
    public static DataBytes of(int... bytes) {
        Check.notNull(bytes, "bytes");
        if (bytes.length != LENGTH) {
            throw new IllegalArgumentException("bytes has " + bytes.length + " values, not " + LENGTH
                    + " (a data value is bytes 0 to 7)");
        }
        for (int k = 0; k < LENGTH; k++) {
            Check.range("bytes[" + k + "]", bytes[k], 0, LARGEST_BYTE, "a data byte");
        }
        return new DataBytes(bytes.clone());
    }

    /**
     * The eight bytes of a 64-bit number, byte 0 from its lowest 8 bits.
     *
     * @param bits the bytes as the module's 64-bit field holds them
     * @return the value
     */
    public static DataBytes ofBits(long bits) {
        int[] bytes = new int[LENGTH];
        for (int k = 0; k < LENGTH; k++) {
            bytes[k] = (int) (bits >>> (BITS_PER_BYTE * k)) & LARGEST_BYTE;
        }
        return new DataBytes(bytes);
    }

    /**
     * One byte.
     *
     * @param index 0 to 7
     * @return the byte, 0 to 255
     */
    public int get(int index) {
        Check.range("index", index, 0, LENGTH - 1, "a data byte's place");
        return bytes[index];
    }

    /**
     * The bytes as the module's 64-bit field holds them.
     *
     * @return byte k in bits 8k to 8k+7
     */
    public long bits() {
        long bits = 0;
        for (int k = 0; k < LENGTH; k++) {
            bits |= ((long) bytes[k]) << (BITS_PER_BYTE * k);
        }
        return bits;
    }

    /** Copies the bytes into a short array of HWAccess, at offset. */
    void copyInto(short[] target, int offset) {
        for (int k = 0; k < LENGTH; k++) {
            target[offset + k] = (short) bytes[k];
        }
    }

    @Override
    public boolean equals(Object other) {
        return other instanceof DataBytes && Arrays.equals(bytes, ((DataBytes) other).bytes);
    }

    @Override
    public int hashCode() {
        return Arrays.hashCode(bytes);
    }

    @Override
    public String toString() {
        StringBuilder text = new StringBuilder("DataBytes[");
        for (int k = 0; k < LENGTH; k++) {
            text.append(k == 0 ? "" : " ").append(String.format("%02X", bytes[k]));
        }
        return text.append(']').toString();
    }
}
