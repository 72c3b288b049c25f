package com.example.trigger;

/** The module did not do what the application asked. */
public final class TriggerException extends RuntimeException {
    private static final long serialVersionUID = 1L;

    public TriggerException(String message) {
        super(message);
    }
}
