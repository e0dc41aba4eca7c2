package scenario;

/** Its main is static but not public: Java 17's launcher helper rejects it, Java 25's accepts it. */
public final class PackagePrivateMain {
    static void main(String[] args) throws Exception {
        Record.write("scenario.main", "main ran");
    }
}
