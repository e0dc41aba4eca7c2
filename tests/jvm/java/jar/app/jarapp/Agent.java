package jarapp;

import java.lang.instrument.Instrumentation;

/** The manifest's Launcher-Agent-Class: started before main, in the same VM. */
public final class Agent {
    private Agent() {}

    static volatile boolean ranBeforeMain;

    public static void agentmain(String arguments, Instrumentation instrumentation) {
        ranBeforeMain = !Main.started;
        System.out.println("[app] agent ran, instrumentation=" + (instrumentation != null));
    }
}
