package scenario;

import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;

/** Records the arguments main received and whether main runs on the process's first thread. */
public final class RecordArguments {
    public static void main(String[] args) throws Exception {
        Record.write("scenario.count", Integer.toString(args.length));
        Record.codeUnits("scenario.arguments", args);
        // /proc/thread-self names pid/task/tid; the first thread's tid is the pid.
        Path self = Files.readSymbolicLink(Paths.get("/proc/thread-self"));
        boolean firstThread = self.getFileName().toString().equals(self.getName(0).toString());
        Record.write("scenario.thread", firstThread ? "first" : "other");
    }
}
