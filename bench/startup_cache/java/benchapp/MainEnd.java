package benchapp;

/**
 * The benchmark's clock: the end of main as System.nanoTime(), which on
 * Linux reads the same monotonic clock as the benchmark that started the
 * process. Written without string concatenation, which would load classes
 * of its own.
 */
final class MainEnd {
    private MainEnd() {}

    static void mark() {
        long now = System.nanoTime();
        System.out.print("[bench] main ended ");
        System.out.println(now);
        System.out.flush();
    }
}
