package scenario;

import java.io.FileOutputStream;
import java.io.IOException;
import java.io.OutputStreamWriter;
import java.io.Writer;
import java.nio.charset.StandardCharsets;

/**
 * Appends one line per secondaryMain call to the file named by the property
 * scenario.calls: the form called, the number of live threads, and the
 * arguments as hexadecimal UTF-16 code units (each argument's units joined
 * by blanks, arguments separated by commas).
 */
final class SecondaryCalls {
    private SecondaryCalls() {}

    static synchronized void record(String form, String[] args) throws IOException {
        String path = System.getProperty("scenario.calls");
        if (path == null) return;
        StringBuilder line = new StringBuilder(form).append('\t').append(Thread.activeCount()).append('\t');
        for (int a = 0; a < args.length; a++) {
            if (a > 0) line.append(',');
            for (int i = 0; i < args[a].length(); i++) {
                if (i > 0) line.append(' ');
                line.append(String.format("%04x", (int) args[a].charAt(i)));
            }
        }
        line.append('\n');
        try (Writer writer = new OutputStreamWriter(new FileOutputStream(path, true), StandardCharsets.UTF_8)) {
            writer.write(line.toString());
        }
    }
}
