/*
 * Sends System.out and System.err to files once the VM runs. redirectStandardStreams first fills
 * the time stamps into both names, then passes each name that is not empty to redirectStream,
 * which creates the folders on the way and builds the Java stream through JNI. The path helpers
 * work on components, so that folders can be created one level at a time from the root down.
 * Failing to redirect a stream is recorded and printed, and the other stream is still tried.
 */
#include "vmoptions/output_redirection.h"

#include "core/launcher.h"
#include "platform/files.h"
#include "vmhost/java_strings.h"
#include "vmoptions/path_rules.h"

#include <algorithm>

namespace {

constexpr platform::ErrorCode kAlreadyExists = 183;  // ERROR_ALREADY_EXISTS
constexpr std::size_t kMaxPath = 260;
const std::wstring kLongPathPrefix = L"\\\\?\\";

bool startsWith(const std::wstring& text, const std::wstring& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

bool isBackslash(wchar_t c) { return c == L'\\'; }

// Steps of the split below any "\\?\" prefix, at each character that
// separates: either slash in a plain name, the backslash alone behind the
// prefix, which hands the rest to the file system as it is written.
template <class Separates>
std::vector<std::wstring> splitPlainPath(const std::wstring& name, Separates separates) {
    const auto separatorFrom = [&](std::size_t start) {
        const auto found = std::find_if(name.begin() + static_cast<std::ptrdiff_t>(std::min(start, name.size())),
                                        name.end(), separates);
        return found == name.end() ? std::wstring::npos : static_cast<std::size_t>(found - name.begin());
    };
    // The search for the root's end starts behind two leading separators, so
    // "\\server\share\out.txt" gives "\\server", "share" and "out.txt".
    const bool network = name.size() >= 2 && separates(name[0]) && separates(name[1]);
    std::size_t rootEnd = separatorFrom(network ? 2 : 0);
    if (rootEnd == std::wstring::npos) rootEnd = name.size();
    std::vector<std::wstring> components;
    if (rootEnd > 0) components.push_back(name.substr(0, rootEnd));
    std::size_t start = rootEnd + 1;
    // Two separators in a row give an empty component, but one at the very end gives none:
    // "C:\a\\b\" becomes "C:", "a", "" and "b".
    while (start < name.size()) {
        std::size_t end = separatorFrom(start);
        if (end == std::wstring::npos) end = name.size();
        components.push_back(name.substr(start, end - start));
        start = end + 1;
    }
    return components;
}

// A long folder path in the form the file functions accept beyond MAX_PATH;
// behind the prefix a "/" would be taken as part of a name.
std::wstring withLongPathPrefix(std::wstring path) {
    if (path.size() < kMaxPath || startsWith(path, kLongPathPrefix)) return path;
    std::replace(path.begin(), path.end(), L'/', L'\\');
    // One of the two leading backslashes is dropped, since "UNC" takes its place: "\\server\logs"
    // becomes "\\?\UNC\server\logs".
    if (beginsWithTwoSeparators(path)) return kLongPathPrefix + L"UNC" + path.substr(1);
    if (path.size() >= 2 && path[1] == L':') return kLongPathPrefix + path;
    return path;  // a relative path cannot take the prefix
}

} // namespace

void expandTimeStamp(std::wstring& fileName, const platform::SystemTime& time) {
    const std::size_t first = fileName.find(L'%');
    if (first == std::wstring::npos) return;
    const std::size_t last = fileName.rfind(L'%');

    // With a single "%" the length last - first - 1 would wrap round and take the rest of the name
    // as the picture, so the picture is empty then.
    std::wstring picture = first == last ? std::wstring() : fileName.substr(first + 1, last - first - 1);
    const std::wstring milliseconds = std::to_wstring(time.milliseconds);
    // The search goes on behind the inserted digits. The milliseconds are not padded: at 7 ms
    // "ss_L" becomes "ss_7".
    for (std::size_t at = picture.find(L'L'); at != std::wstring::npos; at = picture.find(L'L', at + milliseconds.size()))
        picture.replace(at, 1, milliseconds);

    std::wstring stamp;
    // The date pass works on the result of the time pass: in "yyyyMMdd_HHmm" the hours and minutes
    // are filled in first, then the date. If either pass fails, stamp stays empty.
    if (const auto timed = platform::formatTime(time, picture))
        if (const auto dated = platform::formatDate(time, *timed)) stamp = *dated;
    fileName = fileName.substr(0, first) + stamp + fileName.substr(last + 1);
}

void expandTimeStamps(std::wstring& outputFile, std::wstring& errorFile) {
    const auto stamped = [](const std::wstring& name) { return name.find(L'%') != std::wstring::npos; };
    if (!stamped(outputFile) && !stamped(errorFile)) return;
    const platform::SystemTime now = platform::localTime();
    if (stamped(outputFile)) expandTimeStamp(outputFile, now);
    if (stamped(errorFile)) expandTimeStamp(errorFile, now);
}

std::vector<std::wstring> splitPathComponents(const std::wstring& fileName) {
    if (!startsWith(fileName, kLongPathPrefix)) return splitPlainPath(fileName, isPathSeparator);
    // The prefix is taken off before the split, as its own backslashes would otherwise be read as
    // the start of a network root. It then goes back on the first component: "\\?\C:\logs\out.txt"
    // gives "\\?\C:", "logs" and "out.txt".
    std::vector<std::wstring> components = splitPlainPath(fileName.substr(kLongPathPrefix.size()), isBackslash);
    if (components.empty())
        components.push_back(kLongPathPrefix);
    else
        components.front().insert(0, kLongPathPrefix);
    return components;
}

platform::ErrorCode createParentDirectories(const std::wstring& fileName) {
    const bool absolute = beginsWithTwoSeparators(fileName) || (fileName.size() >= 2 && fileName[1] == L':');
    if (absolute) {
        // An existing file needs no folders.
        const platform::PathProbe probe = platform::probePath(fileName);
        if (probe.found || probe.error == 0) return 0;
    }
    // A "\\?\" name also begins with two separators; the test for "?" keeps one such as
    // "\\?\C:\logs\out.txt" from having its failures passed over like those of a network name.
    const bool network = beginsWithTwoSeparators(fileName) && (fileName.size() < 3 || fileName[2] != L'?');

    const std::vector<std::wstring> components = splitPathComponents(fileName);
    platform::ErrorCode lastFailure = 0;
    std::wstring path = components.empty() ? std::wstring() : components.front();
    bool parentCreatedHere = false;
    // For "C:\logs\app\out.txt" this tries "C:\logs" and then "C:\logs\app"; a name with fewer
    // than three components has nothing to create.
    for (std::size_t index = 1; index + 1 < components.size(); ++index) {
        const std::wstring parent = path;
        path += L'\\';
        path += components[index];
        if (platform::createDirectory(path)) {
            parentCreatedHere = true;
            continue;
        }
        lastFailure = platform::lastError();
        // A folder that is already there is no obstacle. On a network name every failure is passed
        // over, because the share level is not a folder that can be created, while the levels
        // below it may be.
        const bool goOn = lastFailure == kAlreadyExists || network;
        if (goOn) {
            // The folder at this level was not made by this call, so a failure one level down must
            // not remove it.
            parentCreatedHere = false;
            continue;
        }
        // Leave no half-made branch behind: the folder made just before goes again.
        if (index > 1 && parentCreatedHere) (void)platform::removeDirectory(withLongPathPrefix(parent));
        break;
    }
    // A later success does not clear the code, so for a network name it can be nonzero although
    // the folders were made.
    return lastFailure == kAlreadyExists ? 0 : lastFailure;
}

void Launcher::redirectStandardStreams() {
    // The stamps are written into the settings themselves, so the record below shows the final
    // file names.
    expandTimeStamps(outputFile.value, errorFile.value);
    const auto redirect = [this](const Marked<std::wstring>& name, const Marked<bool>& append, StandardStream target) {
        if (name.value.empty()) return;
        // A failed step can leave a Java exception pending. ExceptionDescribe below prints and
        // also clears it; otherwise the JNI calls for the second stream would start with that
        // exception still pending.
        const bool redirected = redirectStream(name.value, append.value, target);
        record.note("redirection", {{"stream", target == StandardStream::Output ? "System.out" : "System.err"},
                                    {"file", name},
                                    {"append", append},
                                    {"redirected", redirected}});
        // A stream that cannot be replaced stays as it was; the reason is printed.
        if (!redirected && jniEnv->ExceptionOccurred()) jniEnv->ExceptionDescribe();
    };
    redirect(outputFile, appendOutput, StandardStream::Output);
    redirect(errorFile, appendError, StandardStream::Error);
}

// Does in JNI what System.setOut(new PrintStream(new FileOutputStream(name, append))) does in
// Java. Each step needs the result of the one before, so the first null ends the method, with any
// exception left pending for redirectStandardStreams to print. The outcome of creating the folders
// is ignored, because opening the file shows whether it can be reached.
bool Launcher::redirectStream(const std::wstring& fileName, bool append, StandardStream target) {
    (void)createParentDirectories(fileName);
    JNIEnv* env = jniEnv;
    jstring name = newJavaString(env, fileName);
    if (!name) return false;

    jclass fileStreamClass = env->FindClass("java/io/FileOutputStream");
    if (!fileStreamClass) return false;
    jmethodID fileStreamInit = env->GetMethodID(fileStreamClass, "<init>", "(Ljava/lang/String;Z)V");
    if (!fileStreamInit) return false;
    // The constructor opens the file at once: a missing folder or a denied access shows up here,
    // and without append an existing file is emptied.
    jobject fileStream = env->NewObject(fileStreamClass, fileStreamInit, name, append ? JNI_TRUE : JNI_FALSE);
    if (!fileStream) return false;

    jclass printStreamClass = env->FindClass("java/io/PrintStream");
    if (!printStreamClass) return false;
    jmethodID printStreamInit = env->GetMethodID(printStreamClass, "<init>", "(Ljava/io/OutputStream;)V");
    if (!printStreamInit) return false;
    jobject printStream = env->NewObject(printStreamClass, printStreamInit, fileStream);
    if (!printStream) return false;

    jclass system = env->FindClass("java/lang/System");
    if (!system) return false;
    jmethodID setter = env->GetStaticMethodID(system, target == StandardStream::Output ? "setOut" : "setErr",
                                              "(Ljava/io/PrintStream;)V");
    if (!setter) return false;
    env->CallStaticVoidMethod(system, setter, printStream);
    // A void call returns nothing to test, so a pending exception is the one sign that the setter
    // failed.
    if (env->ExceptionOccurred()) {
        env->ExceptionDescribe();
        return false;
    }
    return true;
}
