// How the VM option list's cost grows with the work: a class path wildcard
// matching many jars, and "Virtual Machine Parameters" with many tokens.
// Prints the median time per entry of several runs of assembleVmOptions.
#include "core/launcher.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 7;

std::wstring ownFolder() {
    std::vector<wchar_t> buffer(32768);
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    std::wstring path(buffer.data(), length);
    return path.substr(0, path.find_last_of(L'\\'));
}

// The settings file beside this executable, which assembleVmOptions reads.
std::wstring settingsFile() { return ownFolder() + L"\\vm_options_bench.ini"; }

void writeSettings(const std::wstring& classPath, const std::wstring& parameters) {
    const std::wstring text = L"[Class Path]\r\nClass Path=" + classPath +
                              L"\r\n[Java Runtime Environment]\r\nVirtual Machine Parameters=" + parameters + L"\r\n";
    HANDLE file = CreateFileW(settingsFile().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    DWORD written = 0;
    WriteFile(file, "\xFF\xFE", 2, &written, nullptr);
    WriteFile(file, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &written, nullptr);
    CloseHandle(file);
}

void createEmptyFile(const std::wstring& path) {
    CloseHandle(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

double seconds() {
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / frequency;
}

// Median seconds of one assembleVmOptions, each run with a fresh Launcher;
// options counts what the first run produced.
double medianAssembly(std::size_t& classPathLength, std::size_t& options) {
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        Launcher launcher;
        const double start = seconds();
        const bool assembled = launcher.assembleVmOptions();
        times.push_back(seconds() - start);
        if (run == 0) {
            options = assembled ? launcher.vmOptions.size() : 0;
            classPathLength = assembled ? launcher.vmOptions[0].size() : 0;
        }
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The jars of one size beside this executable, in bench-jars\<count>\.
// Existing ones are kept: creating files one by one is slow under Wine (each
// creation scans the folder), so bench/run.sh makes them from the Linux side
// first.
std::wstring jarFolder(int jars) {
    const std::wstring root = ownFolder() + L"\\bench-jars";
    const std::wstring folder = root + L"\\" + std::to_wstring(jars);
    CreateDirectoryW(root.c_str(), nullptr);
    CreateDirectoryW(folder.c_str(), nullptr);
    for (int i = 0; i < jars; ++i) {
        const std::wstring jar = folder + L"\\library-" + std::to_wstring(i) + L".jar";
        if (GetFileAttributesW(jar.c_str()) == INVALID_FILE_ATTRIBUTES) createEmptyFile(jar);
    }
    return L"bench-jars\\" + std::to_wstring(jars);
}

double classPathWildcard(int jars) {
    writeSettings(jarFolder(jars) + L"\\*.jar", L"-Xmx25P");

    std::size_t length = 0, options = 0;
    const double median = medianAssembly(length, options);
    const double perEntry = median / jars * 1e6;
    std::printf("class path wildcard, %6d jars:   %8.3f ms per assembly, %7.3f us per jar (class path %zu characters)\n",
                jars, median * 1e3, perEntry, length);
    return perEntry;
}

double parameterTokens(int tokens) {
    std::wstring parameters;
    for (int i = 0; i < tokens; ++i) {
        if (i) parameters += L' ';
        switch (i % 4) {
        case 0: parameters += L"\"-Dapp.property" + std::to_wstring(i) + L"=a value with spaces\""; break;
        case 1: parameters += L"-Xmx" + std::to_wstring(i % 90 + 1) + L":256:4096P"; break;
        case 2: parameters += L"-Xss" + std::to_wstring(i) + L"k"; break;
        default: parameters += L"-Dhome" + std::to_wstring(i) + L"=%SystemRoot%\\app"; break;
        }
    }
    writeSettings(L"C:\\app\\app.jar", parameters);

    std::size_t length = 0, options = 0;
    const double median = medianAssembly(length, options);
    const double perEntry = median / tokens * 1e6;
    std::printf("VM parameters,       %6d tokens: %8.3f ms per assembly, %7.3f us per token (%zu options)\n", tokens,
                median * 1e3, perEntry, options);
    return perEntry;
}

} // namespace

int wmain() {
    std::printf("median of %d runs each\n", kRuns);
    const double jarsSmall = classPathWildcard(1000);
    const double jarsLarge = classPathWildcard(20000);
    std::printf("  time per jar at 20000 / at 1000: %.2f\n", jarsLarge / jarsSmall);
    const double tokensSmall = parameterTokens(1000);
    parameterTokens(5000);
    const double tokensLarge = parameterTokens(20000);
    std::printf("  time per token at 20000 / at 1000: %.2f\n", tokensLarge / tokensSmall);
    DeleteFileW(settingsFile().c_str());
    return 0;
}
