package jarapp;

import java.lang.reflect.Field;

/**
 * The executable jar's Main-Class: reports on standard output what its
 * manifest gave it, for the test to read. Class-Path: the helper's class
 * from the second jar. Add-Opens java.base/java.lang: a private field of
 * java.lang.String made accessible. Launcher-Agent-Class: the agent ran
 * first. Enable-Native-Access: no warning when a restricted method is
 * called (Java 22 and later read that attribute).
 */
public final class Main {
    static volatile boolean started;

    public static void main(String[] args) {
        started = true;
        System.out.println("[app] agent before main=" + Agent.ranBeforeMain);
        try {
            System.out.println("[app] " + jarlib.Helper.text());
        } catch (NoClassDefFoundError e) {
            System.out.println("[app] helper missing");
        }
        try {
            Field value = String.class.getDeclaredField("value");
            value.setAccessible(true);
            System.out.println("[app] java.lang opened=true");
        } catch (ReflectiveOperationException | RuntimeException e) {
            System.out.println("[app] java.lang opened=false " + e.getClass().getName());
        }
        try {
            System.loadLibrary("no-such-library-of-the-test");
        } catch (UnsatisfiedLinkError expected) {
            System.out.println("[app] restricted method called");
        }
        System.out.println("[app] arguments=" + String.join("|", args));
    }
}
