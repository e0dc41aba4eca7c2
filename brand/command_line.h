#pragma once
// The branding tool's command line and the run it asks for.

#include "result.h"

#include <filesystem>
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
    std::optional<std::string> upgradeCode;
    std::optional<std::filesystem::path> jar;
    bool help = false;
};

[[nodiscard]] std::string usageText();

// The arguments after the program name, as UTF-8 text.
[[nodiscard]] Result<BrandRequest> parseCommandLine(const std::vector<std::string>& arguments);

struct BrandOutcome {
    std::vector<std::string> messages;  // warnings and notes, then a summary
};

// Reads the inputs, brands the launcher and writes the output. Nothing is
// written when anything fails.
[[nodiscard]] Result<BrandOutcome> runBrand(const BrandRequest& request);

// The whole tool: messages to the streams, 0 when the output was written, 1
// when an input was unusable, 2 for a command line it does not understand.
int brandMain(const std::vector<std::string>& arguments);

} // namespace brand
