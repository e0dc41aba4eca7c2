// "Startup Cache" on real HotSpot: the launcher's own settings, option list
// and VM creation (jvm_scenario --settings), one launch per process, the
// archive made by the VM and checked, named and kept by the launcher.
#include "scenario_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <functional>
#include <regex>
#include <sstream>

namespace {

using namespace jvmtest;
namespace fs = std::filesystem;

const std::vector<Jdk>& jdks() {
    static const std::vector<Jdk> found = installedJdks();
    return found;
}

// Lines of the launch record about the cache, "startup cache: ..." without
// their time stamps.
std::vector<std::string> cacheLines(const std::string& record) {
    std::vector<std::string> lines;
    std::istringstream input(record);
    for (std::string line; std::getline(input, line);) {
        const auto at = line.find(" startup cache: ");
        if (at != std::string::npos) lines.push_back(line.substr(at + 16));
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

struct Launch {
    ScenarioResult result;
    std::vector<std::string> cache;  // the record's cache lines
    std::vector<std::string> options;  // the option texts of the record
    int classesFromArchive = 0;  // of the application's two classes
    int applicationClasses = 0;
};

// One application: its folder with the jar and app.ini, and the per-user
// LOCALAPPDATA the launches share.
class CachedApplication {
public:
    CachedApplication(const Jdk& jdk, std::string extraParameters = {}) : jdk_(jdk) {
        fs::copy_file(CACHE_APP_JAR, app_ / "app.jar");
        fs::create_directory(local_.path());
        writeSettings("Yes", std::move(extraParameters));
    }

    void writeSettings(const std::string& startupCache, const std::string& extraParameters = {}) {
        writeFile(app_ / "app.ini",
                  "[Product Information]\nProduct Name=Cache: Test\nProduct Code=CT-1\n"
                  "[Java Runtime Environment]\nMain Class=cacheapp.CacheApp\nStartup Cache=" + startupCache +
                      "\nVirtual Machine Parameters=-Xlog:class+load:file=" + (app_ / "classes.log") + " " +
                      extraParameters + "\n[Class Path]\nClass Path=app.jar\n");
    }

    Launch launch(const std::string& argument = "") const {
        Launch launch;
        const std::string recordFile = app_ / ("record-" + std::to_string(++launches_) + ".txt");
        std::vector<std::string> flags{"--jvm", jdk_.libjvm, "--settings", app_ / "app.ini"};
        if (!argument.empty()) flags.insert(flags.end(), {"--", argument});
        launch.result = runScenario(flags, {{"LOCALAPPDATA", local_.path().string()}, {"QZ_LAUNCHER_LOG", recordFile}});
        const std::string record = readFile(recordFile);
        launch.cache = cacheLines(record);
        const std::regex option(R"re( vm option: index=\d+ text="((?:[^"]|"")*)")re");
        for (std::sregex_iterator it(record.begin(), record.end(), option), end; it != end; ++it)
            launch.options.push_back((*it)[1]);
        std::istringstream classes(readFile(app_ / "classes.log"));
        for (std::string line; std::getline(classes, line);) {
            if (line.find(" cacheapp.") == std::string::npos) continue;
            ++launch.applicationClasses;
            if (line.find("source: shared objects file") != std::string::npos) ++launch.classesFromArchive;
        }
        return launch;
    }

    [[nodiscard]] fs::path cacheFolder() const { return local_.path() / "Cache Test" / "CT-1" / "cache"; }
    // The archives in the cache folder (not the check files, logs or temporaries).
    [[nodiscard]] std::vector<fs::path> archives() const { return filesEndingWith({".jsa", ".aot"}); }
    [[nodiscard]] std::vector<fs::path> filesEndingWith(const std::vector<std::string>& endings) const {
        std::vector<fs::path> found;
        if (!fs::is_directory(cacheFolder())) return found;
        for (const auto& entry : fs::directory_iterator(cacheFolder()))
            for (const auto& ending : endings)
                if (entry.path().string().ends_with(ending)) found.push_back(entry.path());
        std::sort(found.begin(), found.end());
        return found;
    }
    [[nodiscard]] fs::path jar() const { return app_.path() / "app.jar"; }
    [[nodiscard]] const TemporaryFolder& folder() const { return app_; }

private:
    const Jdk& jdk_;
    TemporaryFolder app_;
    TemporaryFolder local_;
    mutable std::atomic<int> launches_{0};
};

bool ran(const Launch& launch) {
    return launch.result.exitCode == 0 && launch.result.output.find("[cache-app] main ran") != std::string::npos;
}

// Every class of the application's jar (lambdas included) came from the archive.
bool mappedTheApplication(const Launch& launch) {
    return launch.applicationClasses >= 2 && launch.classesFromArchive == launch.applicationClasses;
}

bool anyLineHas(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const auto& line) { return line.find(text) != std::string::npos; });
}

class StartupCacheOnRealJvm : public testing::TestWithParam<Jdk> {};

// Returning from main ends in DestroyJavaVM, System.exit in the exit hook:
// at both points the archive is complete, and it is mapped next time.
TEST_P(StartupCacheOnRealJvm, FirstLaunchMakesTheArchiveAndALaterOneMapsIt) {
    for (const std::string ending : {"", "exit"}) {
        SCOPED_TRACE(ending.empty() ? "main returns" : "System.exit");
        CachedApplication application(GetParam());
        const Launch first = application.launch(ending);
        ASSERT_TRUE(ran(first)) << first.result.output << first.result.error;
        EXPECT_TRUE(anyLineHas(first.cache, "making=")) << joined(first.cache);
        EXPECT_TRUE(anyLineHas(first.cache, "made=\"")) << joined(first.cache);
        ASSERT_EQ(application.archives().size(), 1u);
        EXPECT_TRUE(application.filesEndingWith({".tmp", ".config"}).empty());
        EXPECT_EQ(application.filesEndingWith({".check"}).size(), 1u);

        const Launch second = application.launch(ending);
        ASSERT_TRUE(ran(second)) << second.result.output << second.result.error;
        EXPECT_TRUE(anyLineHas(second.cache, "offered=")) << joined(second.cache);
        EXPECT_TRUE(mappedTheApplication(second)) << second.classesFromArchive << " of " << second.applicationClasses;
        EXPECT_EQ(application.archives().size(), 1u);
    }
}

// The VM's archive logging goes to the cache folder's log, never to the
// application's output.
TEST_P(StartupCacheOnRealJvm, ArchiveLoggingGoesToTheLogFile) {
    CachedApplication application(GetParam());
    for (int i = 0; i < 2; ++i) {
        const Launch launch = application.launch();
        ASSERT_TRUE(ran(launch));
        EXPECT_EQ(launch.result.output.find("[cds"), std::string::npos) << launch.result.output;
        EXPECT_EQ(launch.result.output.find("[aot"), std::string::npos) << launch.result.output;
    }
    const auto logs = application.filesEndingWith({".log"});
    ASSERT_EQ(logs.size(), 1u);
    const std::string log = readFile(logs[0].string());
    EXPECT_TRUE(log.find("[cds") != std::string::npos || log.find("[aot") != std::string::npos) << log.substr(0, 500);
    if (GetParam().feature >= 25) {
        // The mapped launch's log says that the cache was mapped, without
        // a line for each class it loaded from it.
        EXPECT_NE(log.find("[info][aot] Opened AOT cache"), std::string::npos) << log.substr(0, 500);
        EXPECT_EQ(log.find("[aot,load"), std::string::npos) << log.substr(0, 500);
    }
}

// Whatever makes an archive invalid gives another name.
TEST_P(StartupCacheOnRealJvm, AChangedJarOptionOrRuntimeGivesAnotherName) {
    CachedApplication application(GetParam());
    ASSERT_TRUE(ran(application.launch()));
    ASSERT_EQ(application.archives().size(), 1u);
    const fs::path original = application.archives()[0];

    // Another option.
    application.writeSettings("Yes", "-Dcache.test=1");
    ASSERT_TRUE(ran(application.launch()));
    auto names = application.archives();
    ASSERT_EQ(names.size(), 2u);
    const fs::path withOption = names[0] == original ? names[1] : names[0];

    // The same jar bytes written anew: a new write time and file.
    application.writeSettings("Yes");
    const std::string bytes = readFile(application.jar().string());
    fs::remove(application.jar());
    writeFile(application.jar().string(), bytes);
    fs::last_write_time(application.jar(), fs::file_time_type::clock::now() + std::chrono::seconds(5));
    const Launch changedJar = application.launch();
    ASSERT_TRUE(ran(changedJar));
    EXPECT_TRUE(anyLineHas(changedJar.cache, "making=")) << "the old archive was not offered for the new jar";
    names = application.archives();
    EXPECT_EQ(names.size(), 2u) << "at most two archives are kept";
    EXPECT_TRUE(std::find(names.begin(), names.end(), original) == names.end()) << "the oldest one went";
    EXPECT_TRUE(std::find(names.begin(), names.end(), withOption) != names.end());

    // Another runtime: each installed JDK names its own archive.
    for (const Jdk& other : jdks()) {
        if (other.libjvm == GetParam().libjvm) continue;
        CachedApplication elsewhere(other);
        ASSERT_TRUE(ran(elsewhere.launch()));
        ASSERT_EQ(elsewhere.archives().size(), 1u);
        EXPECT_NE(elsewhere.archives()[0].filename(), original.filename());
    }
}

struct Damage {
    const char* name;
    std::function<void(std::string&)> apply;
};

std::vector<Damage> damages() {
    std::vector<Damage> list = {
        {"truncated", [](std::string& bytes) { bytes.resize(bytes.size() / 3); }},
        {"empty", [](std::string& bytes) { bytes.clear(); }},
        {"bad-magic", [](std::string& bytes) { bytes.replace(0, 4, "\xde\xad\xbe\xef"); }},
        {"four-bytes", [](std::string& bytes) { bytes = "xxxx"; }},
    };
    for (const double at : {0.0, 0.001, 0.01, 0.1, 0.25, 0.5, 0.75, 0.999})
        list.push_back({"flip", [at](std::string& bytes) {
                            auto& byte = bytes[static_cast<std::size_t>(at * static_cast<double>(bytes.size() - 1))];
                            byte = static_cast<char>(byte ^ 0x5A);
                        }});
    return list;
}

// A damaged archive is found before the VM sees it: the application runs
// main normally, the file is deleted and a good one made in its place.
TEST_P(StartupCacheOnRealJvm, ADamagedArchiveIsDeletedAndMadeAnew) {
    CachedApplication application(GetParam());
    ASSERT_TRUE(ran(application.launch()));
    ASSERT_EQ(application.archives().size(), 1u);
    const fs::path archive = application.archives()[0];
    int index = 0;
    for (const Damage& damage : damages()) {
        SCOPED_TRACE(std::string(damage.name) + " #" + std::to_string(index++));
        std::string bytes = readFile(archive.string());
        damage.apply(bytes);
        fs::permissions(archive, fs::perms::owner_write, fs::perm_options::add);
        writeFile(archive.string(), bytes);

        const Launch damaged = application.launch();
        EXPECT_TRUE(ran(damaged)) << damaged.result.output << damaged.result.error;
        EXPECT_TRUE(anyLineHas(damaged.cache, "refused=")) << joined(damaged.cache);
        EXPECT_TRUE(anyLineHas(damaged.cache, "deleted=yes")) << joined(damaged.cache);
        EXPECT_TRUE(anyLineHas(damaged.cache, "made=\"")) << joined(damaged.cache);

        const Launch next = application.launch();
        EXPECT_TRUE(ran(next));
        EXPECT_TRUE(anyLineHas(next.cache, "offered=")) << joined(next.cache);
        EXPECT_TRUE(mappedTheApplication(next)) << next.classesFromArchive << " of " << next.applicationClasses;
    }
}

TEST_P(StartupCacheOnRealJvm, ChecksNameTheirReasons) {
    CachedApplication application(GetParam());
    ASSERT_TRUE(ran(application.launch()));
    const fs::path archive = application.archives().at(0);
    // Each case starts from the archive the case before made anew.
    const auto current = [&] { return readFile(archive.string()); };
    struct Case {
        const char* reason;
        std::function<void()> damage;
    };
    const std::vector<Case> cases = {
        {"size-differs", [&] { writeFile(archive.string(), current().substr(1)); }},
        {"checksum-differs", [&] { std::string b = current(); b[b.size() / 2] ^= 1; writeFile(archive.string(), b); }},
        {"no-checksum", [&] { fs::remove(archive.string() + ".check"); }},
        {"checksum-unreadable", [&] { writeFile(archive.string() + ".check", "size=12\n"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        fs::permissions(archive, fs::perms::owner_write, fs::perm_options::add);
        c.damage();
        const Launch launch = application.launch();
        EXPECT_TRUE(ran(launch));
        EXPECT_TRUE(anyLineHas(launch.cache, std::string("reason=") + c.reason)) << joined(launch.cache);
    }
}

// A cache folder that cannot be made leaves the option list as without the
// setting; the application runs and ends with its own code.
TEST_P(StartupCacheOnRealJvm, AnUnwritableCacheFolderLeavesTheOptionsAsWithoutTheSetting) {
    CachedApplication application(GetParam());
    application.writeSettings("No");
    const Launch without = application.launch();
    ASSERT_TRUE(ran(without));
    EXPECT_TRUE(without.cache.empty()) << joined(without.cache);

    // Running as root, no mode keeps a folder from being written; a file
    // where the cache folder belongs does.
    application.writeSettings("Yes");
    fs::create_directories(application.cacheFolder().parent_path());
    writeFile(application.cacheFolder().string(), "not a folder");
    const Launch unwritable = application.launch();
    EXPECT_TRUE(ran(unwritable)) << unwritable.result.error;
    EXPECT_EQ(unwritable.options, without.options);
    EXPECT_TRUE(anyLineHas(unwritable.cache, "reason=folder-not-writable")) << joined(unwritable.cache);
}

// Four first launches at once: one archive takes the name, with its own
// check file, and no temporary is left.
TEST_P(StartupCacheOnRealJvm, FourLaunchesAtOnceLeaveOneGoodArchive) {
    CachedApplication application(GetParam());
    std::vector<std::future<Launch>> launches;
    for (int i = 0; i < 4; ++i) launches.push_back(std::async(std::launch::async, [&] { return application.launch(); }));
    int made = 0;
    for (auto& launch : launches) {
        const Launch done = launch.get();
        EXPECT_TRUE(ran(done)) << done.result.error;
        if (anyLineHas(done.cache, "made=\"")) ++made;
    }
    EXPECT_EQ(made, 1);
    EXPECT_EQ(application.archives().size(), 1u);
    EXPECT_EQ(application.filesEndingWith({".check"}).size(), 1u);
    EXPECT_TRUE(application.filesEndingWith({".tmp", ".config"}).empty());
    const Launch next = application.launch();
    EXPECT_TRUE(anyLineHas(next.cache, "offered=")) << joined(next.cache);
    EXPECT_TRUE(mappedTheApplication(next)) << next.classesFromArchive << " of " << next.applicationClasses;
}

INSTANTIATE_TEST_SUITE_P(Installed, StartupCacheOnRealJvm, testing::ValuesIn(jdks()),
                         [](const auto& info) { return info.param.name; });

} // namespace
