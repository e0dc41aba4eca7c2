package scenario;

/** Returns from main at once while a non-daemon thread finishes its work later. */
public final class LingeringThread {
    public static void main(String[] args) {
        Thread worker = new Thread(() -> {
            try {
                Thread.sleep(700);
                Record.write("scenario.done", "done");
            } catch (Exception e) {
                throw new RuntimeException(e);
            }
        });
        worker.setDaemon(false);
        worker.start();
    }
}
