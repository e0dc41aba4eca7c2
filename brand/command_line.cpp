#include "command_line.h"

#include "branding.h"
#include "files.h"
#include "jar_file.h"
#include "text.h"

#include <functional>
#include <iostream>
#include <map>

namespace brand {

namespace {

constexpr std::uintmax_t kLargestLauncher = 256u << 20;
constexpr std::uintmax_t kLargestIcon = 16u << 20;
constexpr std::uintmax_t kLargestJar = 2000u << 20;
constexpr std::uintmax_t kLargestSettings = 1u << 20;
constexpr std::size_t kLongestText = 1024;

Result<std::u16string> versionText(const std::string& option, const std::string& value) {
    auto text = decodeUtf8(value);
    if (!text) return failure(option + ": " + text.error());
    if (text->size() > kLongestText) return failure(option + ": longer than " + std::to_string(kLongestText) + " characters");
    return *text;
}

Result<VersionInfo> versionInfo(const BrandRequest& request) {
    VersionInfo info;
    const std::optional<std::string>& fileVersion = request.fileVersion ? request.fileVersion : request.productVersion;
    const std::optional<std::string>& productVersion = request.productVersion ? request.productVersion : request.fileVersion;
    if (fileVersion) {
        auto numbers = parseVersionNumbers(*fileVersion);
        if (!numbers) return numbers.failure(request.fileVersion ? "--file-version" : "--product-version");
        info.fileVersion = *numbers;
    }
    if (productVersion) {
        auto numbers = parseVersionNumbers(*productVersion);
        if (!numbers) return numbers.failure(request.productVersion ? "--product-version" : "--file-version");
        info.productVersion = *numbers;
    }
    const std::string originalName = request.originalFilename.value_or(displayPath(request.output.filename()));
    const std::string internalName = displayPath(pathFromUtf8(originalName).stem());
    const std::pair<const char*, std::optional<std::string>> fields[] = {
        {"CompanyName", request.company},         {"FileDescription", request.description},
        {"FileVersion", fileVersion},             {"InternalName", internalName},
        {"LegalCopyright", request.copyright},    {"OriginalFilename", originalName},
        {"ProductName", request.productName},     {"ProductVersion", productVersion},
    };
    for (const auto& [key, value] : fields) {
        if (!value) continue;
        auto text = versionText(key, *value);
        if (!text) return text.failure();
        const std::string name(key);
        info.strings.emplace_back(std::u16string(name.begin(), name.end()), std::move(*text));
    }
    return info;
}

bool isPrintableAscii(const std::string& text) {
    for (const char c : text)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

bool isYesInAnyCase(const std::u16string& value) { return equalsIgnoringAsciiCase(value, u"yes"); }

} // namespace

std::string usageText() {
    return "Usage: brand --launcher launcher.exe --output App.exe [options]\n"
           "\n"
           "Writes the vendor's executable: the launcher with the application's icon,\n"
           "version information and embedded settings. The launcher's code and its\n"
           "other resources stay as they are. The output can be code-signed afterwards.\n"
           "\n"
           "  --icon FILE               an .ico file, or a .png image; give several PNG\n"
           "                            images for several sizes\n"
           "  --product-name TEXT       version information: the product's name\n"
           "  --product-version TEXT    ... its version, up to four numbers (1.2.3.4)\n"
           "  --file-version TEXT       ... the file's version (default: the product's)\n"
           "  --company TEXT            ... the company\n"
           "  --description TEXT        ... the file's description\n"
           "  --copyright TEXT          ... the copyright notice\n"
           "  --original-filename TEXT  ... the file's name (default: the output's)\n"
           "  --settings FILE           an INI file of settings to embed, enciphered\n"
           "  --upgrade-code TEXT       the \"Upgrade Code\" of [Product Information] in\n"
           "                            the settings file shipped beside the executable:\n"
           "                            the key to the embedded settings (ASCII)\n"
           "  --jar FILE                the application's jar, appended to the executable\n"
           "                            (with \"Embedded Jar\" = Yes the executable is its\n"
           "                            own first class path entry)\n"
           "  --help                    this text\n"
           "\n"
           "Embedded settings are obfuscation, not secrecy: anyone who has the\n"
           "executable and the settings file beside it can read them.\n";
}

Result<BrandRequest> parseCommandLine(const std::vector<std::string>& arguments) {
    BrandRequest request;
    bool launcherGiven = false;
    bool outputGiven = false;
    const std::map<std::string, std::function<void(const std::string&)>> options = {
        {"--launcher", [&](const std::string& v) { request.launcher = pathFromUtf8(v), launcherGiven = true; }},
        {"--output", [&](const std::string& v) { request.output = pathFromUtf8(v), outputGiven = true; }},
        {"--icon", [&](const std::string& v) { request.icons.push_back(pathFromUtf8(v)); }},
        {"--product-name", [&](const std::string& v) { request.productName = v; }},
        {"--product-version", [&](const std::string& v) { request.productVersion = v; }},
        {"--file-version", [&](const std::string& v) { request.fileVersion = v; }},
        {"--company", [&](const std::string& v) { request.company = v; }},
        {"--description", [&](const std::string& v) { request.description = v; }},
        {"--copyright", [&](const std::string& v) { request.copyright = v; }},
        {"--original-filename", [&](const std::string& v) { request.originalFilename = v; }},
        {"--settings", [&](const std::string& v) { request.settings = pathFromUtf8(v); }},
        {"--upgrade-code", [&](const std::string& v) { request.upgradeCode = v; }},
        {"--jar", [&](const std::string& v) { request.jar = pathFromUtf8(v); }},
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            request.help = true;
            return request;
        }
        const auto option = options.find(argument);
        if (option == options.end()) return failure("unknown argument \"" + argument + "\"");
        if (i + 1 == arguments.size()) return failure(argument + " needs a value");
        option->second(arguments[++i]);
    }
    if (!launcherGiven) return failure("--launcher is missing");
    if (!outputGiven) return failure("--output is missing");
    if (request.settings && !request.upgradeCode) return failure("--settings needs --upgrade-code");
    if (request.upgradeCode && !request.settings) return failure("--upgrade-code belongs with --settings");
    return request;
}

Result<BrandOutcome> runBrand(const BrandRequest& request) {
    BrandOutcome outcome;
    std::vector<std::filesystem::path> inputs = {request.launcher};
    inputs.insert(inputs.end(), request.icons.begin(), request.icons.end());
    if (request.settings) inputs.push_back(*request.settings);
    if (request.jar) inputs.push_back(*request.jar);
    for (const auto& input : inputs)
        if (sameFile(input, request.output))
            return failure("the output " + displayPath(request.output) + " is an input: name another file");

    auto launcher = readWholeFile(request.launcher, kLargestLauncher);
    if (!launcher) return launcher.failure("the launcher");

    Branding branding;
    std::vector<std::string> summary;
    for (const auto& iconPath : request.icons) {
        auto file = readWholeFile(iconPath, kLargestIcon);
        if (!file) return file.failure("the icon");
        auto images = readIconImages(*file);
        if (!images) return images.failure("the icon " + displayPath(iconPath));
        branding.icon.insert(branding.icon.end(), images->begin(), images->end());
    }
    if (!branding.icon.empty()) summary.push_back("an icon of " + std::to_string(branding.icon.size()) + " images");

    if (request.productName || request.productVersion || request.fileVersion || request.company ||
        request.description || request.copyright || request.originalFilename) {
        auto version = versionInfo(request);
        if (!version) return version.failure();
        branding.version = std::move(*version);
        summary.push_back("version information");
    }

    if (request.settings) {
        if (!isPrintableAscii(*request.upgradeCode))
            return failure("--upgrade-code must be ASCII text: the launcher reads it in the user's ANSI code page, "
                           "which differs between machines");
        auto file = readWholeFile(*request.settings, kLargestSettings);
        if (!file) return file.failure("the settings");
        auto settings = readSettingsIni(*file);
        if (!settings) return settings.failure("the settings " + displayPath(*request.settings));
        for (const auto& warning : settings->warnings)
            outcome.messages.push_back("warning: " + displayPath(*request.settings) + ", " + warning);
        if (settings->keyCount() == 0)
            return failure("the settings " + displayPath(*request.settings) + " hold no key=value line in a [section]");
        if (request.jar) {
            const std::u16string* embeddedJar = settings->value(u"Application", u"Embedded Jar");
            if (!embeddedJar) {
                settings->set(u"Application", u"Embedded Jar", u"Yes");
                outcome.messages.push_back("note: \"Embedded Jar\" = Yes is embedded, so that the executable is "
                                           "its own first class path entry");
            } else if (!isYesInAnyCase(*embeddedJar)) {
                outcome.messages.push_back("warning: the jar is appended, but \"Embedded Jar\" is not Yes");
            }
        }
        summary.push_back("embedded settings (" + std::to_string(settings->sections.size()) + " sections, " +
                          std::to_string(settings->keyCount()) + " keys)");
        branding.settings = EmbeddedSettings{std::move(*settings), *request.upgradeCode};
        outcome.messages.push_back("note: the settings file shipped beside the executable must hold the same "
                                   "\"Upgrade Code\" in [Product Information]");
    }

    if (request.jar) {
        auto jar = readWholeFile(*request.jar, kLargestJar);
        if (!jar) return jar.failure("the jar");
        auto checked = checkJar(*jar);
        if (!checked) return checked.failure("the jar " + displayPath(*request.jar));
        if (!request.settings)
            outcome.messages.push_back("note: set \"Embedded Jar\" = Yes in [Application] of the settings file, so "
                                       "that the executable is its own first class path entry");
        summary.push_back("a jar of " + std::to_string(checked->entries) + " entries");
        branding.jar = std::move(*jar);
    }

    auto branded = brandImage(*launcher, branding);
    if (!branded) return branded.failure();
    for (const auto& note : branded->notes) outcome.messages.push_back("note: " + note);
    if (auto written = replaceFile(request.output, branded->file, request.launcher); !written) return written.failure();

    std::string done = "wrote " + displayPath(request.output);
    for (std::size_t i = 0; i < summary.size(); ++i) done += (i == 0 ? " with " : i + 1 == summary.size() ? " and " : ", ") + summary[i];
    outcome.messages.push_back(done);
    return outcome;
}

int brandMain(const std::vector<std::string>& arguments) {
    auto request = parseCommandLine(arguments);
    if (!request) {
        std::cerr << "brand: " << request.error() << "\n\n" << usageText();
        return 2;
    }
    if (request->help) {
        std::cout << usageText();
        return 0;
    }
    auto outcome = runBrand(*request);
    if (!outcome) {
        std::cerr << "brand: " << outcome.error() << "\n";
        return 1;
    }
    for (const auto& message : outcome->messages) std::cout << message << "\n";
    return 0;
}

} // namespace brand
