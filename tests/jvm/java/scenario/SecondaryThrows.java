package scenario;

/** A secondaryMain that fails after it has been called. */
public final class SecondaryThrows {
    public static void main(String[] args) {}

    public static void secondaryMain(String[] args) throws Exception {
        SecondaryCalls.record("void", args);
        throw new IllegalStateException("secondaryMain failed");
    }
}
