/** The library module of the modular application; it names no main class. */
module com.example.greeting {
    exports com.example.greeting;
}
