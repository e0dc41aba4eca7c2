package scenario;

import java.io.PrintStream;

/** Leaves an exception whose stack trace prints nothing. */
public final class SilentThrowable {
    static final class Silent extends RuntimeException {
        Silent() { super("silent"); }
        @Override public void printStackTrace(PrintStream stream) {}
    }

    public static void main(String[] args) {
        throw new Silent();
    }
}
