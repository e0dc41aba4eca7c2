package com.example.app;

import com.example.greeting.Greeting;

/** Prints where it runs and what it received, for the test to read on standard output. */
public final class Main {
    /** A later launch's arguments, as a single-instance application takes them. */
    public static void secondaryMain(String[] args) {
        System.out.println("[app] secondaryMain arguments=" + args.length);
    }

    public static void main(String[] args) {
        System.out.println("[app] class=" + Main.class.getName() + " module=" + Main.class.getModule().getName()
                + " layer=" + (Main.class.getModule().getLayer() == ModuleLayer.boot() ? "boot" : "other"));
        System.out.println("[app] " + Greeting.text());
        System.out.println("[app] java.home=" + System.getProperty("java.home"));
        for (String arg : args) {
            StringBuilder units = new StringBuilder();
            for (int i = 0; i < arg.length(); i++) {
                if (i > 0) units.append(' ');
                units.append(String.format("%04x", (int) arg.charAt(i)));
            }
            System.out.println("[app] argument=" + units);
        }
    }
}
