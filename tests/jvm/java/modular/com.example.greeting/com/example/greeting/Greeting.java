package com.example.greeting;

/** What the application module takes from the library module. */
public final class Greeting {
    private Greeting() {}

    public static String text() {
        return "greeting from " + Greeting.class.getModule().getName();
    }
}
