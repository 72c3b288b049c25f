package orvex.apps.dso.dravik.testkit;

import java.io.IOException;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * Reads one JSON text, as zynsim writes its control answers: objects become
 * maps (in the order given), arrays lists, strings strings, integers Long
 * (values up to 2^64 - 1 keep their 64 bits, read as unsigned), other numbers
 * Double, true and false Boolean, null null.
 */
final class JsonReader {
    private static final int UNICODE_ESCAPE_DIGITS = 4;

    private final String text;
    private int position;

    private JsonReader(String text) {
        this.text = text;
    }

    /** The value of the whole text; fails on anything else than one JSON value. */
    static Object parse(String text) throws IOException {
        JsonReader reader = new JsonReader(text);
        Object value = reader.value();
        reader.skipSpace();
        if (reader.position != text.length()) {
            throw reader.error("text after the value");
        }
        return value;
    }

    private Object value() throws IOException {
        skipSpace();
        if (position >= text.length()) {
            throw error("a value is missing");
        }
        char first = text.charAt(position);
        switch (first) {
            case '{':
                return object();
            case '[':
                return array();
            case '"':
                return string();
            case 't':
                return literal("true", Boolean.TRUE);
            case 'f':
                return literal("false", Boolean.FALSE);
            case 'n':
                return literal("null", null);
            default:
                if (first == '-' || Character.isDigit(first)) {
                    return number();
                }
                throw error("unexpected '" + first + "'");
        }
    }

    private Map<String, Object> object() throws IOException {
        Map<String, Object> members = new LinkedHashMap<>();
        expect('{');
        if (consume('}')) {
            return members;
        }
        do {
            skipSpace();
            String name = string();
            expect(':');
            members.put(name, value());
        } while (consume(','));
        expect('}');
        return members;
    }

    private List<Object> array() throws IOException {
        List<Object> elements = new ArrayList<>();
        expect('[');
        if (consume(']')) {
            return elements;
        }
        do {
            elements.add(value());
        } while (consume(','));
        expect(']');
        return elements;
    }

    private String string() throws IOException {
        expect('"');
        StringBuilder result = new StringBuilder();
        while (true) {
            if (position >= text.length()) {
                throw error("the string is not closed");
            }
            char c = text.charAt(position++);
            if (c == '"') {
                return result.toString();
            }
            if (c != '\\') {
                result.append(c);
                continue;
            }
            if (position >= text.length()) {
                throw error("the string is not closed");
            }
            result.append(escaped(text.charAt(position++)));
        }
    }

    private char escaped(char code) throws IOException {
        switch (code) {
            case '"':
            case '\\':
            case '/':
                return code;
            case 'b':
                return '\b';
            case 'f':
                return '\f';
            case 'n':
                return '\n';
            case 'r':
                return '\r';
            case 't':
                return '\t';
            case 'u':
                return unicodeEscape();
            default:
                throw error("unknown escape \\" + code);
        }
    }

    private char unicodeEscape() throws IOException {
        if (position + UNICODE_ESCAPE_DIGITS > text.length()) {
            throw error("short \\u escape");
        }
        try {
            char c = (char) Integer.parseInt(text.substring(position, position + UNICODE_ESCAPE_DIGITS), 16);
            position += UNICODE_ESCAPE_DIGITS;
            return c;
        } catch (NumberFormatException e) {
            throw error("bad \\u escape");
        }
    }

    private Object number() throws IOException {
        int start = position;
        boolean integral = true;
        while (position < text.length()) {
            char c = text.charAt(position);
            if (c == '.' || c == 'e' || c == 'E' || c == '+') {
                integral = false;
            } else if (c != '-' && !Character.isDigit(c)) {
                break;
            }
            position++;
        }
        String digits = text.substring(start, position);
        try {
            if (!integral) {
                return Double.valueOf(digits);
            }
            return digits.startsWith("-") ? Long.parseLong(digits) : Long.parseUnsignedLong(digits);
        } catch (NumberFormatException e) {
            throw error("bad number " + digits);
        }
    }

    private Object literal(String word, Object meaning) throws IOException {
        if (!text.startsWith(word, position)) {
            throw error("unexpected word");
        }
        position += word.length();
        return meaning;
    }

    private void skipSpace() {
        while (position < text.length() && " \t\r\n".indexOf(text.charAt(position)) >= 0) {
            position++;
        }
    }

    private boolean consume(char c) {
        skipSpace();
        if (position < text.length() && text.charAt(position) == c) {
            position++;
            return true;
        }
        return false;
    }

    private void expect(char c) throws IOException {
        if (!consume(c)) {
            throw error("'" + c + "' expected");
        }
    }

    private IOException error(String what) {
        return new IOException("bad JSON at offset " + position + " (" + what + "): " + text);
    }
}
