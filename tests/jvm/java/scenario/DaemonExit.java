package scenario;

/** Returns from main at once; a daemon thread ends the process with 3 a little later. */
public final class DaemonExit {
    public static void main(String[] args) {
        Thread exiter = new Thread(() -> {
            try {
                Thread.sleep(500);
            } catch (InterruptedException e) {
                return;
            }
            System.exit(3);
        });
        exiter.setDaemon(true);
        exiter.start();
    }
}
