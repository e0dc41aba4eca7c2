package scenario;

/** Prints a line to each standard stream. */
public final class PrintToStreams {
    public static void main(String[] args) {
        String tag = args.length > 0 ? args[0] : "";
        System.out.println("out line " + tag + " caf\u00e9");
        System.err.println("err line " + tag);
    }
}
