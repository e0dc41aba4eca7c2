#pragma once
// The one central object of a launcher process: a plain record of the fields
// every area owns, and the operations of each area, grouped by area. The
// entry point builds it on its stack, drives initialise and run, and its
// destruction is the teardown.

#include "config/settings_file.h"
#include "core/arguments.h"
#include "core/launch_record.h"
#include "core/marked.h"
#include "core/messages.h"
#include "discovery/jvm_type.h"
#include "discovery/runtime_candidate.h"
#include "discovery/runtime_filter.h"
#include "discovery/runtime_registry_keys.h"
#include "discovery/runtime_version.h"
#include "platform/handles.h"
#include "platform/shared_memory.h"
#include "platform/threads.h"
#include "splash/pending_call.h"
#include "splash/splash_window.h"
#include "vmoptions/launch_mode.h"
#include "vmoptions/startup_cache.h"
#include "vmoptions/vm_option_list.h"

#include <jni.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

using CreateJavaVmFunction = jint(JNICALL*)(JavaVM** vm, void** env, void* arguments);
using GetDefaultJavaVmInitArgsFunction = jint(JNICALL*)(void* arguments);
using FindClassFromBootLoaderFunction = jclass(JNICALL*)(JNIEnv* env, const char* name);

enum class StandardStream { Output, Error };

class Launcher {
public:
    Launcher() = default;
    // A Launcher of this form that notes its decisions in the record.
    explicit Launcher(const LaunchRecord& launchRecord, LauncherForm launcherForm = LauncherForm::Windowed)
        : record(launchRecord), form(launcherForm) {}
    ~Launcher();  // the teardown
    Launcher(const Launcher&) = delete;
    Launcher& operator=(const Launcher&) = delete;

    // ---- lifecycle (core) ----
    [[nodiscard]] bool initialise();
    [[nodiscard]] std::int32_t run();
    void setWorkingDirectory();
    [[nodiscard]] std::int32_t runPairedExecutable();
    // The owner of a message box shown now, with the record that notes it.
    [[nodiscard]] MessageOwner messageOwner() const { return {messageOwnerWindow, record, form}; }

    // ---- settings (config) ----
    [[nodiscard]] bool readSettings();
    // readSettings for a given executable and its settings file.
    [[nodiscard]] bool readSettingsFrom(const std::wstring& executable, const std::wstring& settingsFile);
    // The settings text embedded in the executable, deciphered with the key
    // text that upgradeCode deciphers; empty without embedded settings.
    [[nodiscard]] std::wstring loadEmbeddedSettingsText() const;
    // The table of that text, made on the first call and kept for the launch.
    [[nodiscard]] const EmbeddedSettings& embeddedSettings() const;
    // A layered store on the settings file, its embedded table filled.
    [[nodiscard]] LayeredSettingsFile openLayeredSettings(const std::wstring& path) const;
    // The index that the stores of this launch over the file share.
    [[nodiscard]] std::shared_ptr<SettingsFileIndex> settingsFileIndex(const std::wstring& path) const;

    // ---- runtime discovery (discovery) ----
    [[nodiscard]] bool findJavaRuntime();
    void checkJvmArchitecture();
    // The Java home of the runtime selected among those registered in one
    // view; empty when none fits. The 32-bit view is searched only with a
    // paired executable, and selecting there sets usePairedExecutable.
    [[nodiscard]] std::wstring searchRegistry(platform::RegistryView view);
    // Appends the admitted runtimes of one key to runtimeCandidates.
    void collectCandidates(const RuntimeRegistryKey& key, platform::RegistryView view);
    // The home and library kind of one registered runtime, or why it is none.
    [[nodiscard]] RegisteredRuntime readCandidate(const RuntimeRegistryKey& key, const std::wstring& name,
                                                  platform::RegistryView view) const;
    // For the record only: the runtimes of a key or a view that the search
    // does not look at, each with the reason.
    void recordUnsearchedKey(const RuntimeRegistryKey& key, platform::RegistryView view, const char* reason) const;
    void recordUnsearchedView(platform::RegistryView view, const char* reason) const;
    // The missing-runtime dialog; after OK the chosen runtime is taken and
    // its folder saved as "JRE Path". False after Cancel, and always in the
    // console form, which writes the dialog's text to standard error.
    [[nodiscard]] bool chooseRuntimeInDialog();
    // The console form's missing-runtime text: the message, the download
    // address and where "JRE Path" would name a runtime already installed.
    void tellMissingRuntime(const std::wstring& message) const;
    // The settings files a runtime folder chosen in the dialog is saved
    // into, the one the next start reads "JRE Path" from first; empty when
    // the settings file beside the executable cannot be named. With
    // createFolders the per-user file's folders are created on the way.
    // Those named after the paired executable carry its mark.
    [[nodiscard]] std::vector<Marked<std::wstring>> runtimeFolderSettingsFiles(bool createFolders) const;
    void saveRuntimeFolder(const std::wstring& folder) const;
    // The kind and provider flags as one value.
    [[nodiscard]] RuntimeFilter runtimeFilter() const;

    // ---- VM options (vmoptions) ----
    // Publishes the runtime in QZ_JVM_PATH and QZ_JVM_HOME, adds the library
    // path option and rewrites "Path".
    void prepareRuntimeEnvironment();
    // The class path option, then the options of "Virtual Machine
    // Parameters"; reads the output settings and appends "Cmd" to the
    // arguments. False (after message 209) for an empty class path.
    bool assembleVmOptions();
    // The tokens of "Virtual Machine Parameters", each through addVmParameter;
    // the java command's "--add-opens X" form of a module option becomes the
    // one option "--add-opens=X".
    void addVmParameters(const Marked<std::wstring>& value, std::vector<Marked<std::wstring>>& workingList);
    // assembleVmOptions with a given settings file.
    bool assembleVmOptionsFrom(const std::wstring& settingsFile);
    // One token of "Virtual Machine Parameters": unquoted, a memory share
    // rewritten, its stack size noted, appended to the working list.
    void addVmParameter(Marked<std::wstring> token, std::vector<Marked<std::wstring>>& workingList);
    // Sets vmThreadStackSize from a token beginning with "-Xss".
    void captureStackSize(const Marked<std::wstring>& token);
    // Appends an option to the VM option list and notes it in the record,
    // with the key of the setting it was made of.
    void appendVmOption(Marked<std::string> option, const wchar_t* key);
    // Appends each name a relative or wildcard class path entry resolves to,
    // followed by ";", to the class path text.
    void expandClassPathEntry(const std::wstring& entry, std::wstring& classPath);
    // A ";"-separated path setting ("Class Path", "Module Path") resolved
    // piece by piece as class path entries are; each name followed by ";".
    // The record notes each piece under the topic. The names carry the
    // setting's mark.
    [[nodiscard]] Marked<std::wstring> expandPathSetting(const Marked<std::wstring>& value, const char* topic);
    // "Main Jar" taken as one class path entry: the first name it resolves
    // to, or where it was looked for when it resolves to none.
    [[nodiscard]] Marked<std::wstring> resolveMainJar(const Marked<std::wstring>& entry);
    // Each entry of a list of paths as the VM can be given it in the ANSI
    // code page: as it is when the code page holds its name, else its short
    // name when that is held; the record names an entry that neither is.
    // Entries and separators otherwise stay as they are. The record names
    // the setting by its key.
    [[nodiscard]] Marked<std::wstring> withinCodePage(const Marked<std::wstring>& paths, const wchar_t* key) const;
    // Whether the runtime takes the module settings: a runtime image of
    // Java 9 or later. Shows the message naming the setting when not.
    [[nodiscard]] bool checkModuleSupport() const;
    // When "Startup Cache" asks for it and the runtime can have one: the
    // options that map the application's archive, or make it at exit.
    void offerStartupCache();
    // Once the VM has ended (its exit hook, or after DestroyJavaVM): an
    // archive the VM made takes its name, with its checksum beside it.
    // Any thread, any number of times; the first call does the work.
    void settleStartupCache();
    // The runtime's version: the registry entry's that chose it, else the
    // "release" file's in its home; nullopt when neither tells.
    [[nodiscard]] std::optional<std::wstring> runtimeVersionText() const;
    // The launcher's folder with its trailing backslash; empty (after message
    // 208) when the launcher's path is unavailable.
    [[nodiscard]] std::wstring launcherDirectory() const;

    // ---- VM hosting (vmhost) ----
    [[nodiscard]] bool loadJvmLibrary(const Marked<std::wstring>& libraryPath);
    // The stack size of the VM thread: the one -Xss gave, else the runtime's
    // default (0 = the system's default); stored back into vmThreadStackSize.
    void settleVmThreadStackSize();
    [[nodiscard]] std::int32_t runVmThread();
    // Entry of the VM thread; the argument is the Launcher. 0 when the
    // application ran, 1 when creation or invocation failed.
    static std::uint32_t vmThreadMain(void* launcher);
    [[nodiscard]] bool createVm();
    // Once the VM is gone, its exit hook has no record to note an exit in.
    void forgetVmExit();
    [[nodiscard]] bool invokeMainClass();
    // java.lang.System.exit(-1); true only should the call return cleanly.
    bool callSystemExit();
    // Right after the VM was created: time stamps, then System.out and
    // System.err into their files. Failures are printed, never fatal.
    void redirectStandardStreams();
    // System.setOut or System.setErr with a print stream on the file.
    bool redirectStream(const std::wstring& fileName, bool append, StandardStream target);
    // The text printStackTrace gives for the exception that main left
    // pending; clears the pending state. Empty when it cannot be obtained.
    [[nodiscard]] std::wstring exceptionStackTrace(jthrowable exception);
    // The "Java Exception" dialog; true when the application must stop.
    [[nodiscard]] bool showExceptionDialog(jthrowable exception);

    // ---- splash (splash) ----
    // Reads the "Display" settings and starts the runtime's native splash or
    // the launcher's own window. False only when the settings file path
    // cannot be formed.
    [[nodiscard]] bool startSplash();
    // The runtime's splash from this library; false when the library cannot
    // be loaded or lacks a start export. Its SplashClose is held either way.
    [[nodiscard]] bool startNativeSplash(const Marked<std::wstring>& libraryPath);
    // The own splash window, on a thread of its own.
    void startSplashWindow();
    // Entry of the splash thread; the argument is the Launcher.
    static std::uint32_t splashThreadMain(void* launcher);
    // Ends the splash thread and frees the window. Any thread may call it,
    // any number of times; it returns once the thread has ended.
    void closeSplashWindow();

    // ---- single instance (instance) ----
    // Opens the channel when "Single Instance" asks for it: this process
    // becomes the first instance, or a second one that hands its arguments
    // over. False only when a second instance could not hand them over.
    [[nodiscard]] bool decideInstanceRole();
    // decideInstanceRole for a given executable path and its settings file.
    [[nodiscard]] bool decideInstanceRoleFor(const std::wstring& executable, const std::wstring& settingsFile);
    // A second instance's run phase: the first instance's answer, or its exit
    // code when it ends without answering.
    [[nodiscard]] std::int32_t waitForAnswer();
    // Entry of the first instance's listener thread; the argument is the
    // Launcher. Starts one dispatch thread per request.
    static std::uint32_t listenerThreadMain(void* launcher);
    // Entry of a dispatch thread; the argument is an InstanceRequest, which
    // the thread owns. 0 when secondaryMain ran without an exception.
    static std::uint32_t dispatchRequest(void* request);
    // The channel's part of the teardown: the listener is stopped, the block
    // unmapped and the mapping closed.
    void closeInstanceChannel();

    // ---- fields, in declaration order ----
    // The record of this launch's decisions; closed unless QZ_LAUNCHER_LOG asked for one.
    const LaunchRecord& record = LaunchRecord::closed();
    // Which executable this is.
    LauncherForm form = LauncherForm::Windowed;
    // Why the exit code is what it is, for the record's last line: a fixed
    // word of the step that decided it.
    const char* exitReason = "initialisation-failed";
    platform::Thread splashThread;  // with its id; set together with splashWindow
    std::wstring splashImagePath;
    std::wstring splashShadowText;
    // Each value that a setting may give, or that is made of one, carries
    // its mark of the embedded settings (core/marked.h).
    Marked<JvmType> jvmType{JvmType::Default};
    Marked<std::wstring> jvmLibraryPath;
    JavaVM* javaVm = nullptr;
    JNIEnv* jniEnv = nullptr;
    Marked<std::wstring> mainClassName;
    // What starts the application: "Main Module", "Main Jar", "Main Class",
    // or the executable itself as its jar.
    LaunchMode launchMode = LaunchMode::MainClass;
    const wchar_t* startSetting = L"Main Class";  // the key that chose launchMode
    Marked<std::wstring> mainModule;   // "Main Module" as written: module[/class]
    Marked<std::wstring> mainJarPath;  // "Main Jar"; its full path once the options are made
    Marked<std::wstring> modulePath;   // "Module Path" as written
    std::vector<RuntimeCandidate> runtimeCandidates;  // working data of the search
    Marked<RuntimeVersion> minimumVersion;
    Marked<RuntimeVersion> maximumVersion;
    ArgumentList arguments;
    std::unique_ptr<SplashWindow> splashWindow;
    std::mutex splashWindowLock;  // serialises closeSplashWindow
    // Written by the splash thread, read by every thread that shows a box.
    std::atomic<platform::WindowHandle> messageOwnerWindow{nullptr};
    Marked<bool> isService{false};
    Marked<bool> favorJdk{false};
    Marked<bool> favorJre{false};
    Marked<bool> searchBothKinds{true};
    Marked<bool> allowJRockit{false};
    Marked<bool> allowSun{true};
    Marked<bool> allowIbm{false};
    Marked<bool> favorJRockit{false};
    Marked<bool> favorSun{true};
    Marked<bool> favorIbm{false};
    std::wstring productName;
    std::wstring productCode;
    std::wstring upgradeCode;
    // The embedded settings, once deciphered; see embeddedSettings().
    mutable std::optional<EmbeddedSettings> embeddedTable;
    // The settings file's index, shared by its stores; see settingsFileIndex().
    mutable std::shared_ptr<SettingsFileIndex> sharedSettingsIndex;
    VmOptionList vmOptions;
    Marked<std::vector<std::wstring>> preferredVersions;
    Marked<std::wstring> jrePath;
    Marked<std::wstring> libraryPath;
    std::wstring instanceName;  // the executable path, each backslash made "_"
    platform::SharedView instanceBlock;  // this process's view of the SingleInstanceBlock
    platform::SharedMemory instanceMapping;
    platform::Thread listenerThread;
    // First instance: set by the listener once its message queue exists.
    platform::Event listenerReady;
    platform::Mutex instanceTurn;  // first instance: the turn that second instances take
    bool isFirstInstance = false;
    bool singleInstance = false;
    Marked<std::wstring> outputFile;
    Marked<std::wstring> errorFile;
    Marked<bool> appendOutput{false};
    Marked<bool> appendError{false};
    Marked<std::wstring> systemPath;
    Marked<std::wstring> extraArguments;
    Marked<std::wstring> pairedExecutable;
    Marked<bool> waitForPairedExecutable{false};
    Marked<bool> failureCheck{false};
    // main, or the main class's static initialiser, left an exception: the
    // console form then ends with 1. Written on the VM thread before it ends.
    bool applicationException = false;
    bool overrideWorkingDir = false;
    Marked<std::int64_t> vmThreadStackSize{0};
    PendingCall nativeSplashClose;  // the native splash library's SplashClose
    platform::Event mainStartedEvent;  // created by the single-instance channel
    Marked<bool> usePairedExecutable{false};
    // The chosen runtime is an IBM one: after main its VM thread waits for
    // the VM to end the process.
    Marked<bool> ibmRuntime{false};
    // "Startup Cache" of [Java Runtime Environment] is ‹Yes› in any case.
    bool startupCacheRequested = false;
    RuntimeVersion registryRuntimeVersion;  // unset unless the registry chose the runtime
    StartupCache startupCache;
    CreateJavaVmFunction createJavaVmEntry = nullptr;
    GetDefaultJavaVmInitArgsFunction defaultInitArgsEntry = nullptr;
    FindClassFromBootLoaderFunction findBootClassEntry = nullptr;
};

// The whole process of the launcher of this form: construct, set the thread
// locale, initialise and run, tear down; returns the process exit code.
[[nodiscard]] int runLauncherProcess(LauncherForm form);
