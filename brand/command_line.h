#pragma once
// The branding tool's command line and the run it asks for.

#include "code_pages.h"
#include "result.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace brand {

struct BrandRequest {
    std::filesystem::path launcher;
    std::filesystem::path output;
    std::vector<std::filesystem::path> icons;
    std::optional<std::string> productName;
    std::optional<std::string> productVersion;
    std::optional<std::string> fileVersion;
    std::optional<std::string> company;
    std::optional<std::string> description;
    std::optional<std::string> copyright;
    std::optional<std::string> originalFilename;
    std::optional<std::filesystem::path> settings;
    unsigned settingsCodePage = kUtf8CodePage;
    std::optional<std::string> upgradeCode;
    std::optional<std::filesystem::path> jar;
    bool verbose = false;
    bool help = false;
    bool version = false;
};

[[nodiscard]] std::string usageText();
// "brand 1.0.0": the tool's name and version.
[[nodiscard]] std::string versionText();

// The arguments after the program name, as UTF-8 text. Options take their
// value as the next argument or behind "=" (--company=ACME).
[[nodiscard]] Result<BrandRequest> parseCommandLine(const std::vector<std::string>& arguments);

struct BrandOutcome {
    std::vector<std::string> messages;  // warnings and notes, then a summary
};

// Reads the inputs, brands the launcher and writes the output. Nothing is
// written when anything fails.
[[nodiscard]] Result<BrandOutcome> runBrand(const BrandRequest& request);

// Where the tool's messages go, as UTF-8 text with its line ends.
struct Console {
    std::function<void(const std::string&)> out;
    std::function<void(const std::string&)> error;
};

// The whole tool: messages to the console, 0 when the output was written, 1
// when an input was unusable (memory running out included), 2 for a command
// line it does not understand.
int brandMain(const std::vector<std::string>& arguments, const Console& console);

} // namespace brand
