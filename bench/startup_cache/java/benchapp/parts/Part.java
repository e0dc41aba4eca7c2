package benchapp.parts;

/** What each of the generated classes does. */
public interface Part {
    String name();

    long compute(long seed);
}
