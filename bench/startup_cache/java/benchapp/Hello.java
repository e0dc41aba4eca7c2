package benchapp;

/** The smallest application: one line, then the end of main. */
public final class Hello {
    public static void main(String[] args) {
        System.out.println("Hello, world");
        MainEnd.mark();
    }
}
