// The cost of the embedded settings in a launch: the first store of settings
// deciphers resources 9000 and 8000 (MD5 and RC4 of the launcher's own) and
// parses the text; every later store (a normal launch makes three in all)
// takes a copy of that table. Measured in processes of their own, each a copy
// of this program that carries the settings (added with UpdateResourceW), so
// that the first store starts as cold as in a launch. Prints medians and
// asserts nothing.
//
//   embedded_settings_bench.exe                      runs the measurements
//   embedded_settings_bench.exe --measure INI OUTPUT one process: writes its figures
#include "core/launcher.h"
#include "statistics.h"
#include "support/driver/process_driver.h"
#include "support/embedded_settings_maker.h"
#include "support/test_files.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

using bench::median;
using bench::millisecondsSince;

constexpr int kProcesses = 9;
constexpr int kLaterStores = 200;
const std::string kUpgradeCode = "{2F0D7B91-5C3E-4A86-B1D2-9E7F60A3C845}";

// One process: the first store, then the median of later ones.
int measure(const std::wstring& ini, const std::wstring& output) {
    Launcher launcher;
    launcher.upgradeCode = L"{2F0D7B91-5C3E-4A86-B1D2-9E7F60A3C845}";
    auto start = std::chrono::steady_clock::now();
    std::size_t keys = 0;
    {
        const LayeredSettingsFile first = launcher.openLayeredSettings(ini);
        for (const auto& section : first.embedded().sections()) keys += section.entries.size();
    }
    const double first = millisecondsSince(start);
    std::vector<double> later;
    for (int i = 0; i < kLaterStores; ++i) {
        start = std::chrono::steady_clock::now();
        const LayeredSettingsFile store = launcher.openLayeredSettings(ini);
        later.push_back(millisecondsSince(start));
    }
    std::vector<double> parsing;
    const std::wstring text = launcher.loadEmbeddedSettingsText();
    for (int i = 0; i < kLaterStores; ++i) {
        start = std::chrono::steady_clock::now();
        const EmbeddedSettings table = parseEmbeddedSettings(text);
        parsing.push_back(millisecondsSince(start));
    }
    char figures[128];
    std::snprintf(figures, sizeof figures, "%zu %.4f %.4f %.4f", keys, first, median(later), median(parsing));
    testsupport::writeFile(output, figures);
    return 0;
}

std::wstring settingsOf(int keys) {
    std::wstring text = L"[Java Runtime Environment]\r\nMain Class=com.example.App\r\n";
    for (int i = 1; i < keys; ++i) text += L"Setting " + std::to_wstring(i) + L"=value of setting " + std::to_wstring(i) + L"\r\n";
    return text;
}

struct Figures {
    std::size_t keys = 0;
    double first = 0, later = 0, parsing = 0;
};

// Medians over fresh processes of a copy of this program that carries the
// settings (none for an empty text).
Figures run(const std::wstring& settings) {
    testsupport::TempFolder folder{L"bench-embedded"};
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::wstring copy = folder / L"probe.exe";
    testsupport::copyFile(self, copy);
    if (!settings.empty()) testsupport::embedSettings(copy, kUpgradeCode, L"9f8e7d6c5b4a39281706f5e4d3c2b1a0", settings);
    const std::wstring ini = folder / L"probe.ini";
    testsupport::writeUtf16File(ini, L"[Product Information]\r\nUpgrade Code=" + testsupport::wide(kUpgradeCode) + L"\r\n");
    std::vector<double> first, later, parsing;
    Figures figures;
    for (int i = 0; i < kProcesses; ++i) {
        const std::wstring output = folder / L"figures.txt";
        testdriver::LaunchOptions options;
        options.executable = copy;
        options.arguments = {L"--measure", L"\"" + ini + L"\"", L"\"" + output + L"\""};
        if (testdriver::runToEnd(options, 120s) != 0u) continue;
        std::istringstream in(testsupport::readFile(output));
        Figures one;
        in >> one.keys >> one.first >> one.later >> one.parsing;
        figures.keys = one.keys;
        first.push_back(one.first);
        later.push_back(one.later);
        parsing.push_back(one.parsing);
    }
    figures.first = median(first);
    figures.later = median(later);
    figures.parsing = median(parsing);
    return figures;
}

void print(const char* what, const Figures& f) {
    std::printf("%-34s %6zu %12.3f %12.3f %12.3f %12.3f\n", what, f.keys, f.first, f.later, f.first + 2 * f.later,
                f.parsing);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 4 && std::wstring(argv[1]) == L"--measure") return measure(argv[2], argv[3]);

    std::printf("Stores of settings with the embedded layer; medians of %d processes, milliseconds\n", kProcesses);
    std::printf("%-34s %6s %12s %12s %12s %12s\n", "executable", "keys", "first store", "later store",
                "per launch", "parsing");
    print("without embedded settings", run(L""));
    for (const int keys : {12, 100, 1000}) {
        const std::string what = "with " + std::to_string(keys) + " embedded settings";
        print(what.c_str(), run(settingsOf(keys)));
    }
    std::printf("per launch: the first store and two later ones, the three of a normal launch (readSettings,\n"
                "the single-instance role and assembleVmOptions each make one); the first store deciphers and\n"
                "parses, the later ones copy its table. parsing: the text alone, without deciphering.\n");
    return 0;
}
