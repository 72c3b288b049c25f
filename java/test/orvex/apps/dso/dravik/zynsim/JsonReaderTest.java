package orvex.apps.dso.dravik.zynsim;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.util.Arrays;
import java.util.List;
import java.util.Map;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

/** The JSON reader behind the control-socket client, on what zynsim sends and on broken text. */
class JsonReaderTest {
    @Test
    void readsARegisterListWithA64BitValue() throws IOException {
        Object parsed = JsonReader.parse("{\"ok\":true,\"registers\":[{\"address\":8391080,\"name\":\"TRMask\\\"Can\\u0041\","
                + "\"value\":18446744073709551615,\"width\":64},{\"value\":-3,\"x\":null,\"y\":[],\"z\":{}}]}");
        Map<?, ?> response = (Map<?, ?>) parsed;
        assertEquals(Boolean.TRUE, response.get("ok"));
        List<?> registers = (List<?>) response.get("registers");
        Map<?, ?> first = (Map<?, ?>) registers.get(0);
        assertEquals("TRMask\"CanA", first.get("name"));
        assertEquals("18446744073709551615", Long.toUnsignedString((Long) first.get("value")));
        assertEquals(Arrays.asList("address", "name", "value", "width"), List.copyOf(first.keySet()));
        Map<?, ?> second = (Map<?, ?>) registers.get(1);
        assertEquals(-3L, second.get("value"));
        assertTrue(second.containsKey("x") && second.get("x") == null);
        assertEquals(List.of(), second.get("y"));
        assertEquals(Map.of(), second.get("z"));
    }

    @ParameterizedTest
    @ValueSource(strings = {"", "{", "{\"ok\":}", "{\"ok\":true", "{\"ok\" true}", "[1,]", "\"open",
        "\"bad \\q\"", "\"\\u12\"", "18446744073709551616", "tru", "{} {}", "1-2"})
    void refusesBrokenText(String text) {
        IOException error = assertThrows(IOException.class, () -> JsonReader.parse(text));
        assertTrue(error.getMessage().startsWith("bad JSON at offset "), error.getMessage());
    }
}
