package benchapp;

import java.awt.BorderLayout;
import java.awt.EventQueue;
import javax.swing.JFrame;
import javax.swing.JScrollPane;
import javax.swing.JTable;
import javax.swing.table.DefaultTableModel;

/**
 * A window with a table of 1,000 rows, packed and shown. Main ends once the
 * event thread has handled what showing the frame queued, then the
 * application exits as a window closed with EXIT_ON_CLOSE does.
 */
public final class SwingTable {
    public static void main(String[] args) throws Exception {
        EventQueue.invokeAndWait(new Runnable() {
            @Override
            public void run() {
                show();
            }
        });
        EventQueue.invokeAndWait(new Runnable() {
            @Override
            public void run() {}
        });
        MainEnd.mark();
        System.exit(0);
    }

    private static void show() {
        String[] columns = {"Number", "Name", "Amount", "Share", "Done"};
        DefaultTableModel model = new DefaultTableModel(columns, 0);
        for (int row = 0; row < 1000; ++row)
            model.addRow(new Object[] {row, "Item " + row, row * 12.5, (row % 100) / 100.0, row % 3 == 0});
        JTable table = new JTable(model);
        table.setAutoCreateRowSorter(true);
        JFrame frame = new JFrame("Start-up cache benchmark");
        frame.setDefaultCloseOperation(JFrame.EXIT_ON_CLOSE);
        frame.getContentPane().add(new JScrollPane(table), BorderLayout.CENTER);
        frame.pack();
        frame.setLocationRelativeTo(null);
        frame.setVisible(true);
    }
}
