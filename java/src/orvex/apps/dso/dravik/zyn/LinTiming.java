package orvex.apps.dso.dravik.zyn;

import java.util.Arrays;

/**
 * The six LIN timing values, written into six fields of the module's LIN
 * block by every LIN trigger. The library documents only each field's place
 * and width, not what it times or in which unit. Immutable.
 *
 * <table>
 * <caption>The module fields of the six values</caption>
 * <tr><th>Value</th><th>Module bit address</th><th>Width</th></tr>
 * <tr><td>1</td><td>0x801020</td><td>16 bits</td></tr>
 * <tr><td>2</td><td>0x801000</td><td>24 bits</td></tr>
 * <tr><td>3</td><td>0x801030</td><td>16 bits</td></tr>
 * <tr><td>4</td><td>0x801040</td><td>16 bits</td></tr>
 * <tr><td>5</td><td>0x801050</td><td>16 bits</td></tr>
 * <tr><td>6</td><td>0x801060</td><td>16 bits</td></tr>
 * </table>
 */
public final class LinTiming {
    private static final int[] WIDTHS = {16, 24, 16, 16, 16, 16};

    private final int[] values;

    private LinTiming(int[] values) {
        this.values = values;
    }

    /**
     * The six values, each within its field.
     *
     * @param timing1 0 to 0xFFFF
     * @param timing2 0 to 0xFFFFFF
     * @param timing3 0 to 0xFFFF
     * @param timing4 0 to 0xFFFF
     * @param timing5 0 to 0xFFFF
     * @param timing6 0 to 0xFFFF
     * @return the timing
     * @throws IllegalArgumentException for a value its field does not hold
     */
    public static LinTiming of(int timing1, int timing2, int timing3, int timing4, int timing5, int timing6) {
        int[] values = {timing1, timing2, timing3, timing4, timing5, timing6};
        for (int i = 0; i < values.length; i++) {
            Check.hexRange("timing" + (i + 1), values[i], (1L << WIDTHS[i]) - 1,
                    "the " + WIDTHS[i] + "-bit LIN timing field " + (i + 1));
        }
        return new LinTiming(values);
    }

    /**
     * One value.
     *
     * @param number 1 to 6
     * @return the value
     */
    public int timing(int number) {
        Check.range("number", number, 1, values.length, "the LIN timing values");
        return values[number - 1];
    }

    @Override
    public boolean equals(Object other) {
        return other instanceof LinTiming && Arrays.equals(values, ((LinTiming) other).values);
    }

    @Override
    public int hashCode() {
        return Arrays.hashCode(values);
    }

    @Override
    public String toString() {
        return "LinTiming" + Arrays.toString(values);
    }
}
