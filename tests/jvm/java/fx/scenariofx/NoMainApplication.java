package scenariofx;

import java.io.FileOutputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import javafx.application.Application;
import javafx.application.Platform;
import javafx.stage.Stage;

/**
 * A JavaFX application without a main of its own: the runtime's launcher
 * helper starts it. start() records that it ran and ends the platform at once.
 */
public final class NoMainApplication extends Application {
    @Override
    public void start(Stage stage) throws IOException {
        String path = System.getProperty("scenario.started");
        if (path != null) {
            try (FileOutputStream out = new FileOutputStream(path)) {
                out.write("started".getBytes(StandardCharsets.UTF_8));
            }
        }
        Platform.exit();
    }
}
