/** The application module; its jar names com.example.app.Main as its main class. */
module com.example.app {
    requires com.example.greeting;
}
