package cacheapp;

import java.time.LocalDate;
import java.time.format.DateTimeFormatter;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import java.util.regex.Pattern;
import java.util.stream.Collectors;
import java.util.stream.IntStream;

/**
 * An application for the start-up cache: it loads its own classes and a few
 * hundred of the runtime's, prints one line, and either returns from main or,
 * with the argument "exit", ends through System.exit(0).
 */
public final class CacheApp {
    public static void main(String[] args) {
        List<String> words = IntStream.range(0, 50).mapToObj(Integer::toString).collect(Collectors.toList());
        Map<String, Integer> lengths = new TreeMap<>();
        for (String word : words) lengths.put(word, Helper.length(word));
        String date = LocalDate.of(2024, 2, 29).format(DateTimeFormatter.ISO_DATE);
        boolean matched = Pattern.compile("[0-9]+").matcher(String.join("", words)).matches();
        System.out.println("[cache-app] main ran: " + lengths.size() + " " + date + " " + matched);
        if (args.length > 0 && args[0].equals("exit")) System.exit(0);
    }
}
