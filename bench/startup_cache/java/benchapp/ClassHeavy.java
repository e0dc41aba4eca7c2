package benchapp;

import benchapp.parts.Part;
import benchapp.parts.Parts;
import java.io.ByteArrayOutputStream;
import java.math.BigDecimal;
import java.math.RoundingMode;
import java.nio.charset.StandardCharsets;
import java.security.MessageDigest;
import java.text.NumberFormat;
import java.time.Duration;
import java.time.LocalDate;
import java.time.ZoneId;
import java.time.ZonedDateTime;
import java.time.format.DateTimeFormatter;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Optional;
import java.util.TreeMap;
import java.util.concurrent.CompletableFuture;
import java.util.logging.Level;
import java.util.logging.Logger;
import java.util.logging.SimpleFormatter;
import java.util.logging.StreamHandler;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.Collectors;
import java.util.stream.IntStream;
import java.util.zip.CRC32;
import java.util.Properties;
import java.util.Base64;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.nio.file.Files;
import java.nio.file.Path;
import java.io.StringReader;
import java.io.StringWriter;
import javax.crypto.Cipher;
import javax.crypto.SecretKey;
import javax.xml.parsers.DocumentBuilderFactory;
import javax.xml.xpath.XPathFactory;
import javax.xml.transform.OutputKeys;
import javax.xml.transform.Transformer;
import javax.xml.transform.TransformerFactory;
import javax.xml.transform.dom.DOMSource;
import javax.xml.transform.stream.StreamResult;
import org.w3c.dom.Document;

/**
 * An application that loads a few thousand classes before its real work
 * begins, as a larger desktop application does: its own 200 from its jar,
 * and the runtime's for streams, dates and time zones, regular
 * expressions, logging, number formats, a digest, XML and futures.
 */
public final class ClassHeavy {
    public static void main(String[] args) throws Exception {
        Part[] parts = Parts.all();
        long sum = 0;
        for (Part part : parts) sum += part.compute(sum) & 0xffff;

        Map<Boolean, List<String>> names = IntStream.range(0, parts.length)
                .mapToObj(index -> parts[index].name())
                .collect(Collectors.partitioningBy(name -> name.hashCode() % 2 == 0));
        Map<Integer, Long> byLength = names.values().stream()
                .flatMap(List::stream)
                .collect(Collectors.groupingBy(String::length, TreeMap::new, Collectors.counting()));
        Optional<String> longest = names.get(true).stream().max(String::compareTo);

        ZonedDateTime meeting = ZonedDateTime.of(LocalDate.of(2024, 2, 29).atTime(9, 30), ZoneId.of("Europe/Paris"));
        String when = meeting.withZoneSameInstant(ZoneId.of("America/New_York"))
                .format(DateTimeFormatter.ofPattern("EEEE d MMMM yyyy HH:mm zzz", Locale.GERMANY));
        Duration length = Duration.ofMinutes(95).plusSeconds(sum % 60);

        Pattern date = Pattern.compile("(\\d{4})-(\\d{2})-(\\d{2})");
        Matcher matcher = date.matcher("due 2024-02-29, paid 2024-03-04");
        List<String> months = new ArrayList<>();
        while (matcher.find()) months.add(matcher.group(2));
        String cleaned = "a1b22c333".replaceAll("[0-9]+", "#").split("#", -1).length + "";

        ByteArrayOutputStream logged = new ByteArrayOutputStream();
        Logger logger = Logger.getLogger("benchapp");
        logger.setUseParentHandlers(false);
        StreamHandler handler = new StreamHandler(logged, new SimpleFormatter());
        logger.addHandler(handler);
        logger.log(Level.INFO, "parts {0}, longest {1}", new Object[] {parts.length, longest.orElse("")});
        handler.flush();

        String amount = NumberFormat.getCurrencyInstance(Locale.FRANCE)
                .format(new BigDecimal(sum).divide(new BigDecimal(7), 2, RoundingMode.HALF_EVEN));
        byte[] digest = MessageDigest.getInstance("SHA-256").digest(when.getBytes(StandardCharsets.UTF_8));
        Cipher cipher = Cipher.getInstance("AES/CBC/PKCS5Padding");
        // A raw key of the digest's first bytes; the cipher picks its own IV.
        byte[] keyBytes = java.util.Arrays.copyOf(digest, 16);
        SecretKey key = new SecretKey() {
            @Override public String getAlgorithm() { return "AES"; }
            @Override public String getFormat() { return "RAW"; }
            @Override public byte[] getEncoded() { return keyBytes.clone(); }
        };
        cipher.init(Cipher.ENCRYPT_MODE, key);
        byte[] sealed = cipher.doFinal(when.getBytes(StandardCharsets.UTF_8));
        CRC32 crc = new CRC32();
        crc.update(sealed);
        crc.update(digest);

        Document document = DocumentBuilderFactory.newInstance().newDocumentBuilder()
                .parse(new java.io.ByteArrayInputStream("<parts><part n='1'/></parts>".getBytes(StandardCharsets.UTF_8)));
        int elements = document.getElementsByTagName("part").getLength();
        String attribute = XPathFactory.newInstance().newXPath().evaluate("/parts/part/@n", document);
        Transformer transformer = TransformerFactory.newInstance().newTransformer();
        transformer.setOutputProperty(OutputKeys.INDENT, "yes");
        StringWriter xml = new StringWriter();
        transformer.transform(new DOMSource(document), new StreamResult(xml));

        Path settings = Files.createTempFile("benchapp", ".properties");
        Properties properties = new Properties();
        properties.setProperty("parts", Integer.toString(parts.length));
        properties.setProperty("digest", Base64.getEncoder().encodeToString(digest));
        try (java.io.Writer writer = Files.newBufferedWriter(settings, StandardCharsets.UTF_8)) {
            properties.store(writer, "benchapp");
        }
        Properties readBack = new Properties();
        readBack.load(new StringReader(new String(Files.readAllBytes(settings), StandardCharsets.UTF_8)));
        Files.delete(settings);

        ExecutorService pool = Executors.newFixedThreadPool(2);
        Future<Integer> counted = pool.submit(() -> readBack.size() + xml.toString().length() + attribute.length());
        int count = counted.get();
        pool.shutdown();

        String summary = CompletableFuture.supplyAsync(() -> String.format(Locale.ROOT, "%d parts, %s, %s, %s, %s, %d, %s, %x, %d, %s, %d",
                        parts.length, byLength, when, length, months, logged.size(), amount, crc.getValue(), elements, cleaned, count))
                .get();
        System.out.println(summary);
        MainEnd.mark();
    }
}
