package com.example.hello;

import java.awt.BorderLayout;
import java.awt.GraphicsEnvironment;
import java.util.Arrays;
import javax.swing.BorderFactory;
import javax.swing.JButton;
import javax.swing.JFrame;
import javax.swing.JLabel;
import javax.swing.JPanel;
import javax.swing.SwingUtilities;

/**
 * The example application shipped with the launcher: a small window that shows
 * how it was started. It also prints the same lines to standard output, which
 * the example's settings redirect to a log file.
 */
public final class HelloApp {
    private HelloApp() {
    }

    public static void main(String[] args) {
        String[] lines = {
            "Hello from a Java application started by the launcher.",
            "Arguments: " + Arrays.toString(args),
            "Java: " + System.getProperty("java.version") + " (" + System.getProperty("java.vendor") + ")",
            "QZ_JVM_HOME: " + System.getenv("QZ_JVM_HOME"),
            "Class path: " + System.getProperty("java.class.path"),
        };
        for (String line : lines) {
            System.out.println(line);
        }
        // "--quit" prints and ends without a window, for unattended runs.
        if (GraphicsEnvironment.isHeadless() || Arrays.asList(args).contains("--quit")) {
            return;
        }
        SwingUtilities.invokeLater(() -> show(lines));
    }

    private static void show(String[] lines) {
        JFrame frame = new JFrame("Hello");
        frame.setDefaultCloseOperation(JFrame.DISPOSE_ON_CLOSE);
        JPanel text = new JPanel(new java.awt.GridLayout(lines.length, 1, 0, 4));
        text.setBorder(BorderFactory.createEmptyBorder(12, 12, 12, 12));
        for (String line : lines) {
            text.add(new JLabel(line));
        }
        JButton close = new JButton("Close");
        close.addActionListener(event -> frame.dispose());
        JPanel buttons = new JPanel();
        buttons.add(close);
        frame.getContentPane().add(text, BorderLayout.CENTER);
        frame.getContentPane().add(buttons, BorderLayout.SOUTH);
        frame.pack();
        frame.setLocationRelativeTo(null);
        frame.setVisible(true);
    }
}
