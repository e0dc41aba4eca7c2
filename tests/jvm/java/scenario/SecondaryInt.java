package scenario;

/** A single-instance application whose secondaryMain answers 7000 plus the number of its arguments. */
public final class SecondaryInt {
    public static void main(String[] args) {}

    public static int secondaryMain(String[] args) throws Exception {
        SecondaryCalls.record("int", args);
        return 7000 + args.length;
    }
}
