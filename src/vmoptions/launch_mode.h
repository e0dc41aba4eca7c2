#pragma once
// How the application is started, as the java command starts it: by a main
// class (java Class), an executable jar (java -jar) or a main module
// (java -m); and the options that a jar or a module needs of the VM.

#include <string>

// The values are the launch modes that the runtime's launcher helper,
// sun.launcher.LauncherHelper.checkAndLoadMain, takes: 1 a class name, 2 a
// jar's path, 3 "module[/class]". Runtimes before Java 9 know only 1 and 2.
enum class LaunchMode : int { MainClass = 1, MainJar = 2, MainModule = 3 };

// The launch record's word for the mode: "class", "jar" or "module".
[[nodiscard]] const char* launchModeWord(LaunchMode mode);

// The first Java release whose launcher helper has the mode: 7 for a jar
// (Java 6 had no such helper), 9 for a module.
[[nodiscard]] int firstJavaReleaseWith(LaunchMode mode);

// The module of a "Main Module" text, ‹module› or ‹module/class›: the text
// ahead of its first "/".
[[nodiscard]] std::wstring moduleOf(const std::wstring& mainModule);

// What the java command hands the VM for "-m module[/class]": the module
// becomes the root of the boot layer, which the VM resolves as it starts.
[[nodiscard]] std::wstring mainModuleOption(const std::wstring& mainModule);

// What it hands the VM for "--module-path": one option (the VM takes no
// separate value), the entries separated as in the class path, without a
// separator at the end.
[[nodiscard]] std::wstring modulePathOption(const std::wstring& entries);
