package cacheapp;

/** A second class of the application's jar. */
final class Helper {
    static int length(String text) {
        return text.length();
    }
}
