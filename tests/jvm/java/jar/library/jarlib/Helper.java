package jarlib;

/** The second jar, which the application jar's manifest names in its Class-Path. */
public final class Helper {
    private Helper() {}

    public static String text() {
        return "helper from " + Helper.class.getProtectionDomain().getCodeSource().getLocation().getPath()
                .replaceAll(".*/", "");
    }
}
