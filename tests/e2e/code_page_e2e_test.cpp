// Files in folders named beyond the ANSI code page. The VM takes its options
// in that code page, so such a name would reach it with its characters
// replaced, naming nothing. The launcher passes the short (8.3) name
// instead, which the code page holds; the test runtime reads each path
// entry back from the code page and looks for it, as the VM would. Runs in
// a ctest entry of its own under the C.UTF-8 locale, which gives Wine code
// page 1252 and Unix file names beyond ASCII.
#include "e2e/launch_record_lines.h"
#include "e2e/launched_application.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

namespace {

using testsupport::RuntimeEvent;

std::wstring shortName(const std::wstring& path) {
    std::wstring result(MAX_PATH, L'\0');
    result.resize(GetShortPathNameW(path.c_str(), result.data(), static_cast<DWORD>(result.size())));
    return result;
}

// What the test runtime found of each entry of an option: entry and outcome.
std::vector<std::pair<std::wstring, std::wstring>> pathEntries(const testsupport::RuntimeRecord& record,
                                                               const std::wstring& option) {
    std::vector<std::pair<std::wstring, std::wstring>> entries;
    for (const RuntimeEvent& event : record.all("path-entry"))
        if (event.field(0) == option) entries.emplace_back(event.field(1), event.field(2));
    return entries;
}

TEST(BeyondTheCodePage, EntriesReachTheVmByTheirShortNames) {
    ASSERT_EQ(GetACP(), 1252u) << "the case is a name the ANSI code page cannot hold";
    testjvm::Script script = e2e::applicationScript();
    script.mainModule = L"com.example.app";
    testsupport::TestRuntime runtime(testsupport::JvmVariant::Complete, script);
    runtime.addModulesImage();
    testsupport::TempFolder logs{L"log"};
    const std::wstring folderName = L"\u65E5\u672C\u8A9E";  // 日本語
    const std::wstring missing = L"C:\\nowhere\\" + folderName + L".jar";

    e2e::AppSettings settings;
    settings.classPath = folderName + L"\\app.jar;plain.jar;" + missing;
    settings.runtimeLines = {L"Main Jar=" + folderName + L"\\main.jar", L"Module Path=" + folderName + L"\\mods",
                             L"Library Path=%APP_FOLDER%\\" + folderName + L"\\native"};
    e2e::ApplicationFolder application(runtime, settings);
    const std::wstring named = application.path() + L"\\" + folderName;
    for (const wchar_t* jar : {L"\\app.jar", L"\\main.jar"}) testsupport::writeFile(named + jar, "PK");
    testsupport::makeFolders(named + L"\\mods");
    testsupport::makeFolders(named + L"\\native");
    testsupport::writeFile(application.path() + L"\\plain.jar", "PK");
    auto options = application.launchOptions();
    options.environment[L"QZ_LAUNCHER_LOG"] = logs / L"launch.log";
    options.environment[L"APP_FOLDER"] = application.path();
    const auto outcome = e2e::runAnsweringBoxes(options);
    EXPECT_EQ(outcome.exitCode, 0u);
    EXPECT_TRUE(outcome.boxes.empty());

    const auto record = runtime.record();
    const std::wstring mainJar = shortName(named + L"\\main.jar");
    ASSERT_FALSE(mainJar.empty());
    ASSERT_EQ(mainJar.find(folderName), std::wstring::npos) << "the volume gave no short name";
    // The class path: the main jar, then "Class Path" in order. A name the
    // code page holds is passed as it is; one without a short name (nothing
    // there) reaches the VM with its characters replaced.
    const std::vector<std::pair<std::wstring, std::wstring>> classPath = {
        {mainJar, L"found"},
        {shortName(named + L"\\app.jar"), L"found"},
        {application.path() + L"\\plain.jar", L"found"},
        {L"C:\\nowhere\\???.jar", L"missing"}};
    EXPECT_EQ(pathEntries(record, L"-Djava.class.path="), classPath);
    const std::vector<std::pair<std::wstring, std::wstring>> modulePath = {{shortName(named + L"\\mods"), L"found"}};
    EXPECT_EQ(pathEntries(record, L"--module-path="), modulePath);
    const auto libraryPath = pathEntries(record, L"-Djava.library.path=");
    ASSERT_FALSE(libraryPath.empty());
    EXPECT_EQ(libraryPath.front(), std::make_pair(shortName(named + L"\\native"), std::wstring(L"found")));

    // The helper opens the main jar by the same name.
    const auto helper = record.first("checkAndLoadMain");
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->field(1), L"2");
    EXPECT_EQ(helper->field(2), mainJar);
    ASSERT_TRUE(record.first("jar"));
    EXPECT_EQ(record.first("jar")->field(1), L"opened");
    EXPECT_TRUE(record.mainArguments());

    // The launch record names each entry beyond the code page, and says
    // which has no short name.
    const auto lines = e2e::linesAbout(e2e::parseLaunchRecord(testsupport::readFile(logs / L"launch.log")),
                                       "name beyond the code page");
    const auto about = [&](const std::wstring& entry) {
        const auto line = std::find_if(lines.begin(), lines.end(),
                                       [&](const e2e::RecordLine& l) { return l["entry"] == entry; });
        return line == lines.end() ? std::wstring(L"(no line)") : (*line)["from"] + L" " + (*line)["short-name"];
    };
    EXPECT_EQ(about(named + L"\\main.jar"), L"Main Jar " + mainJar) << e2e::printed(lines);
    EXPECT_EQ(about(named + L"\\app.jar"), L"Class Path " + shortName(named + L"\\app.jar"));
    EXPECT_EQ(about(named + L"\\mods"), L"Module Path " + shortName(named + L"\\mods"));
    EXPECT_EQ(about(named + L"\\native"), L"Library Path " + shortName(named + L"\\native"));
    EXPECT_EQ(about(missing), L"Class Path none");
    EXPECT_EQ(about(application.path() + L"\\plain.jar"), L"(no line)");
}

} // namespace
