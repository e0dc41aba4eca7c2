package scenario;

/** A single-instance application whose secondaryMain has no result. */
public final class SecondaryVoid {
    public static void main(String[] args) {}

    public static void secondaryMain(String[] args) throws Exception {
        SecondaryCalls.record("void", args);
    }
}
