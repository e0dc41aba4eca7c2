package scenario;

/** Registers a shutdown hook, says it is ready, and waits until the process is ended. */
public final class WaitForInterrupt {
    public static void main(String[] args) throws Exception {
        Runtime.getRuntime().addShutdownHook(new Thread(() -> {
            try {
                Record.write("scenario.hook", "hook ran");
            } catch (java.io.IOException e) {
                throw new java.io.UncheckedIOException(e);
            }
        }));
        Record.write("scenario.ready", "ready");
        Thread.sleep(120_000);
    }
}
