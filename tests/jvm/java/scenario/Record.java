package scenario;

import java.io.FileOutputStream;
import java.io.IOException;
import java.io.OutputStreamWriter;
import java.io.Writer;
import java.nio.charset.StandardCharsets;

/** Writes what the scenario classes observed into files named by system properties. */
final class Record {
    private Record() {}

    /** Each text on a line of its own, as hexadecimal UTF-16 code units separated by blanks. */
    static void codeUnits(String property, String... texts) throws IOException {
        StringBuilder out = new StringBuilder();
        for (String text : texts) {
            for (int i = 0; i < text.length(); i++) {
                if (i > 0) out.append(' ');
                out.append(String.format("%04x", (int) text.charAt(i)));
            }
            out.append('\n');
        }
        write(property, out.toString());
    }

    static void write(String property, String content) throws IOException {
        String path = System.getProperty(property);
        if (path == null) return;
        try (Writer writer = new OutputStreamWriter(new FileOutputStream(path), StandardCharsets.UTF_8)) {
            writer.write(content);
        }
    }
}
