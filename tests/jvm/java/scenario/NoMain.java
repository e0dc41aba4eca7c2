package scenario;

/** Has no static main(String[]). */
public final class NoMain {
    public static void notMain(String[] args) {}
}
