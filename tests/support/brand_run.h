#pragma once
// brand.exe of this build, run as a vendor's build script runs it: its
// arguments quoted, its messages caught in a file.

#include "support/driver/process_driver.h"
#include "support/test_files.h"

#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct BrandRun {
    std::optional<std::uint32_t> exitCode;
    std::string output;  // standard output and error, as the tool wrote them
};

// Each argument is passed whole; one holding a quote gives it as \".
inline BrandRun runBrand(const TempFolder& folder, const std::vector<std::wstring>& arguments) {
    testdriver::LaunchOptions options;
    options.executable = builtFile(L"brand.exe");
    for (const auto& argument : arguments) {
        std::wstring quoted = L"\"";
        for (const wchar_t c : argument) quoted += c == L'"' ? std::wstring(L"\\\"") : std::wstring(1, c);
        options.arguments.push_back(quoted + L"\"");
    }
    options.outputFile = folder / L"brand-output.txt";
    BrandRun run;
    run.exitCode = testdriver::runToEnd(options, std::chrono::seconds(120));
    run.output = readFile(*options.outputFile);
    return run;
}

} // namespace testsupport
