package scenario;

import java.lang.reflect.Field;

/**
 * Its static initialiser throws. It first records whether the runtime's
 * launcher helper had already chosen this class (LauncherHelper.appClass),
 * that is whether the class is initialised after the helper or before it.
 */
public final class InitFails {
    static {
        String order;
        try {
            Class<?> helper = Class.forName("sun.launcher.LauncherHelper", false, null);
            Field chosen = helper.getDeclaredField("appClass");
            chosen.setAccessible(true);
            order = chosen.get(null) == InitFails.class ? "after the helper" : "before the helper";
        } catch (ReflectiveOperationException | RuntimeException e) {
            order = "unknown: " + e;
        }
        try {
            Record.write("scenario.order", order);
        } catch (java.io.IOException e) {
            throw new java.io.UncheckedIOException(e);
        }
        if (order.length() > 0) throw new IllegalStateException("thrown by the static initialiser");
    }

    public static void main(String[] args) throws Exception {
        Record.write("scenario.main", "main ran");
    }
}
