package scenario;

import java.io.PrintWriter;
import java.io.StringWriter;

/** Leaves an exception with a cause and a message beyond Latin-1 and the BMP; records its printStackTrace text. */
public final class ThrowFromMain {
    public static void main(String[] args) throws Exception {
        IllegalStateException exception = new IllegalStateException(
                "\u00dcn\u00efc\u00f8d\u00e9 \u03a9\u03bc\u03ad\u03b3\u03b1 \u2713 \ud83d\ude00 \u0000 end",
                new IllegalArgumentException("the cause"));
        StringWriter text = new StringWriter();
        exception.printStackTrace(new PrintWriter(text, true));
        Record.codeUnits("scenario.expected", text.toString());
        throw exception;
    }
}
