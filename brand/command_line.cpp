/*
 * Turns the program's arguments into a branded executable and an exit code. brandMain passes them
 * to parseCommandLine, which fills a request without opening the inputs, and then to runBrand,
 * which reads and checks each input, gathers them in a Branding and has the image built before the
 * output is replaced. A refusal at any stage comes back as a Result whose text goes to the error
 * console. Since writing comes last, an input refused on the way leaves the output untouched.
 */
#include "command_line.h"

#include "branding.h"
#include "files.h"
#include "jar_file.h"
#include "text.h"

#include <algorithm>
#include <map>
#include <new>
#include <set>
#include <stdexcept>
#include <tuple>

#ifndef BRAND_VERSION
// The build can define the version; otherwise --version prints "brand unknown".
#define BRAND_VERSION "unknown"
#endif

namespace brand {

namespace {

// Limits in bytes: n << 20 is n MiB. They are handed to the calls that open the files, so an
// oversized input is refused with a message.
constexpr std::uintmax_t kLargestLauncher = 256u << 20;
constexpr std::uintmax_t kLargestIcon = 16u << 20;
// 2000 MiB is 2097152000 bytes, still below 2^31.
constexpr std::uintmax_t kLargestJar = 2000u << 20;
constexpr std::uintmax_t kLargestSettings = 1u << 20;
constexpr std::size_t kLongestText = 1024;

// The limit counts UTF-16 units, so a character outside the basic plane counts as two. The option
// text only serves to begin the error message; versionChange passes the field's key for it.
Result<std::u16string> versionText(const std::string& option, const std::string& value) {
    auto text = decodeUtf8(value);
    if (!text) return failure(option + ": " + text.error());
    if (text->size() > kLongestText) return failure(option + ": longer than " + std::to_string(kLongestText) + " characters");
    return *text;
}

// The fields the command line names; the others stay as the launcher has them.
Result<VersionChange> versionChange(const BrandRequest& request) {
    VersionChange change;
    std::optional<std::string> fileText;
    std::optional<std::string> productText;
    // Either version stands in for the other: with --product-version 1.2 alone, both the file's
    // and the product's version become 1.2.
    const std::optional<std::string>& fileVersion = request.fileVersion ? request.fileVersion : request.productVersion;
    const std::optional<std::string>& productVersion = request.productVersion ? request.productVersion : request.fileVersion;
    if (fileVersion) {
        auto version = parseVersion(*fileVersion);
        // The message names the option that was really typed, which for a borrowed version is the
        // other one.
        if (!version) return version.failure(request.fileVersion ? "--file-version" : "--product-version");
        change.fileVersion = version->numbers;
        fileText = version->text;
    }
    if (productVersion) {
        auto version = parseVersion(*productVersion);
        if (!version) return version.failure(request.productVersion ? "--product-version" : "--file-version");
        change.productVersion = version->numbers;
        productText = version->text;
    }
    // For an output App.exe the defaults are "App.exe" and "App". Both names have a value whenever
    // this function runs, so giving just --company also rewrites these two fields. The internal
    // name follows --original-filename if that is given.
    const std::string originalName = request.originalFilename.value_or(displayPath(request.output.filename()));
    const std::string internalName = displayPath(pathFromUtf8(originalName).stem());
    const std::pair<const char*, std::optional<std::string>> fields[] = {
        {"CompanyName", request.company},         {"FileDescription", request.description},
        {"FileVersion", fileText},                {"InternalName", internalName},
        {"LegalCopyright", request.copyright},    {"OriginalFilename", originalName},
        {"ProductName", request.productName},     {"ProductVersion", productText},
    };
    for (const auto& [key, value] : fields) {
        // Tests whether the option was given, not whether its text is empty: --company= writes an
        // empty company, while leaving the option out keeps the launcher's.
        if (!value) continue;
        auto text = versionText(key, *value);
        if (!text) return text.failure();
        // The keys are ASCII literals, so widening them char by char is exact.
        const std::string name(key);
        change.strings.emplace_back(std::u16string(name.begin(), name.end()), std::move(*text));
    }
    return change;
}

bool isYesInAnyCase(const std::u16string& value) { return equalsIgnoringAsciiCase(value, u"yes"); }

std::string imageText(const IconImage& image) {
    // An icon's directory stores each dimension in one byte, where 0 means 256; without this the
    // message would speak of 0x0 pixels.
    return std::to_string(image.width ? image.width : 256) + "x" + std::to_string(image.height ? image.height : 256) +
           " pixels of " + std::to_string(image.bitCount) + " bits";
}

Result<unsigned> codePageNumber(const std::string& text) {
    const auto refused = [&] {
        return failure("--settings-codepage " + text + ": not a code page the tool reads; it reads " +
                       supportedCodePages());
    };
    // At most five digits and nothing else reach stoul, so it can neither throw nor overflow.
    // "+1252" is refused, while "01252" is read as 1252.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return refused();
    const auto number = static_cast<unsigned>(std::stoul(text));
    if (number != kUtf8CodePage && !singleByteCodePage(number)) return refused();
    return number;
}

} // namespace

// The options are listed here by hand, so one added to parseCommandLine needs its lines here too.
// The code pages come from supportedCodePages, as they do in the message of codePageNumber.
std::string usageText() {
    return "Usage: brand --launcher launcher.exe --output App.exe [options]\n"
           "\n"
           "Writes the vendor's executable: the launcher with the application's icon,\n"
           "version information and embedded settings. The launcher's code and its\n"
           "other resources stay as they are. The output can be code-signed afterwards.\n"
           "An option's value follows it as the next argument or behind \"=\"\n"
           "(--company=ACME); each option but --icon is given once.\n"
           "\n"
           "  --icon FILE               an .ico file, or a .png image; give several PNG\n"
           "                            images for several sizes (each size once)\n"
           "  --product-name TEXT       version information: the product's name\n"
           "  --product-version TEXT    ... its version, up to four numbers (1.2.3.4, or\n"
           "                            1,2,3,4 as in a resource script)\n"
           "  --file-version TEXT       ... the file's version (default: the product's)\n"
           "  --company TEXT            ... the company\n"
           "  --description TEXT        ... the file's description\n"
           "  --copyright TEXT          ... the copyright notice\n"
           "  --original-filename TEXT  ... the file's name (default: the output's file\n"
           "                            name, whenever version information is given)\n"
           "                            Fields not given keep the launcher's values, so\n"
           "                            that branding a branded executable again changes\n"
           "                            only what is named.\n"
           "  --settings FILE           an INI file of settings to embed, enciphered:\n"
           "                            UTF-8, UTF-16 with a byte-order mark, or ANSI\n"
           "  --settings-codepage N     the code page of an ANSI settings file without a\n"
           "                            byte-order mark (default 65001, UTF-8): " + supportedCodePages() + "\n"
           "  --upgrade-code TEXT       the \"Upgrade Code\" of [Product Information] in\n"
           "                            the settings file shipped beside the executable:\n"
           "                            the key to the embedded settings (ASCII; blanks\n"
           "                            and one pair of quotes around it do not count)\n"
           "  --jar FILE                the application's jar, appended to the executable\n"
           "                            (with \"Embedded Jar\" = Yes the executable is its\n"
           "                            own first class path entry)\n"
           "  --verbose                 also what the tool leaves out of the launcher\n"
           "  --version                 the tool's version\n"
           "  --help                    this text\n"
           "\n"
           "Embedded settings are obfuscation, not secrecy: anyone who has the\n"
           "executable and the settings file beside it can read them.\n";
}

std::string versionText() { return std::string("brand ") + BRAND_VERSION; }

Result<BrandRequest> parseCommandLine(const std::vector<std::string>& arguments) {
    BrandRequest request;
    // The launcher and the output are plain paths in the request, not optional ones, so these
    // flags record whether they were given.
    bool launcherGiven = false;
    bool outputGiven = false;
    // Kept as text until all arguments are read, so that --settings-codepage may stand before or
    // after --settings.
    std::optional<std::string> codePage;
    // Options that take a value; all but --icon once.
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
        {"--settings-codepage", [&](const std::string& v) { codePage = v; }},
        {"--upgrade-code", [&](const std::string& v) { request.upgradeCode = v; }},
        {"--jar", [&](const std::string& v) { request.jar = pathFromUtf8(v); }},
    };
    // These pointers, like the lambdas above, refer to the local request, so it has to stay in
    // place until the loop is done.
    const std::map<std::string, bool*> switches = {
        {"--help", &request.help}, {"-h", &request.help}, {"--version", &request.version}, {"--verbose", &request.verbose}};
    std::set<std::string> given;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Only arguments with two dashes are split, and at the first "=": --company=A=B gives the
        // value "A=B". Without an "=" the position is npos and substr returns the whole argument
        // as the name.
        const std::size_t equals = argument.rfind("--", 0) == 0 ? argument.find('=') : std::string::npos;
        const std::string name = argument.substr(0, equals);
        if (const auto flag = switches.find(name); flag != switches.end()) {
            if (equals != std::string::npos) return failure(name + " takes no value");
            *flag->second = true;
            // Help and version end the parsing at once: later arguments are not looked at, and a
            // missing --launcher is no error. A mistake in front of them is still reported.
            if (request.help || request.version) return request;
            continue;
        }
        const auto option = options.find(name);
        if (option == options.end()) return failure("unknown argument \"" + argument + "\"");
        // The insertion fails for a name already in the set, whichever of the two spellings of the
        // value was used before.
        if (name != "--icon" && !given.insert(name).second) return failure(name + " is given more than once");
        if (equals != std::string::npos) {
            option->second(argument.substr(equals + 1));
            continue;
        }
        // The next argument is taken as the value whatever it looks like, even if it begins with
        // dashes; the index moves past it so that it is not parsed as an option.
        if (i + 1 == arguments.size()) return failure(argument + " needs a value");
        option->second(arguments[++i]);
    }
    // These checks between options wait until everything is read, so the order of the arguments
    // does not matter.
    if (!launcherGiven) return failure("--launcher is missing");
    if (!outputGiven) return failure("--output is missing");
    if (request.settings && !request.upgradeCode) return failure("--settings needs --upgrade-code");
    if (request.upgradeCode && !request.settings) return failure("--upgrade-code belongs with --settings");
    if (codePage && !request.settings) return failure("--settings-codepage belongs with --settings");
    if (codePage) {
        auto number = codePageNumber(*codePage);
        if (!number) return number.failure();
        request.settingsCodePage = *number;
    }
    return request;
}

Result<BrandOutcome> runBrand(const BrandRequest& request) {
    BrandOutcome outcome;
    std::vector<std::filesystem::path> inputs = {request.launcher};
    inputs.insert(inputs.end(), request.icons.begin(), request.icons.end());
    if (request.settings) inputs.push_back(*request.settings);
    if (request.jar) inputs.push_back(*request.jar);
    // Done before any file is read: replacing an output that is also an input would destroy the
    // vendor's original.
    for (const auto& input : inputs)
        if (sameFile(input, request.output))
            return failure("the output " + displayPath(request.output) + " is an input: name another file");

    auto launcher = readWholeFile(request.launcher, kLargestLauncher);
    if (!launcher) return launcher.failure("the launcher");

    Branding branding;
    // One phrase for each thing put in, in the order of the steps below; they form the final
    // "wrote" message.
    std::vector<std::string> summary;
    // Windows picks one image per size and colour depth: the same one twice
    // from different files is a mistake.
    std::map<std::tuple<int, int, int>, std::size_t> sizes;  // which --icon gave each
    for (std::size_t argument = 0; argument < request.icons.size(); ++argument) {
        const auto& iconPath = request.icons[argument];
        auto file = readWholeFile(iconPath, kLargestIcon);
        if (!file) return file.failure("the icon");
        auto images = readIconImages(*file);
        if (!images) return images.failure("the icon " + displayPath(iconPath));
        for (const auto& image : *images) {
            // emplace keeps the entry that is already there, so earlier leads to the first --icon
            // with this size and depth. Indexes are compared instead of paths: the same file given
            // twice is refused as well, while a repeated image inside a single file passes.
            const auto [earlier, added] = sizes.emplace(std::tuple(image.width, image.height, image.bitCount), argument);
            if (!added && earlier->second != argument)
                return failure("the icon " + displayPath(iconPath) + " has an image of " + imageText(image) +
                               ", as the icon " + displayPath(request.icons[earlier->second]) +
                               " has: give each size once");
        }
        branding.icon.insert(branding.icon.end(), images->begin(), images->end());
    }
    if (!branding.icon.empty()) summary.push_back("an icon of " + std::to_string(branding.icon.size()) + " images");

    // If none of these is given, branding.version stays empty and the version resource is not
    // touched, not even for the default file names.
    if (request.productName || request.productVersion || request.fileVersion || request.company ||
        request.description || request.copyright || request.originalFilename) {
        auto version = versionChange(request);
        if (!version) return version.failure();
        branding.version = std::move(*version);
        summary.push_back("version information");
    }

    if (request.settings) {
        // The dereference relies on parseCommandLine having refused --settings without
        // --upgrade-code; a request filled in some other way must keep to that rule.
        auto upgradeCode = upgradeCodeAsTheLauncherReadsIt(*request.upgradeCode);
        if (!upgradeCode) return upgradeCode.failure("--upgrade-code");
        auto file = readWholeFile(*request.settings, kLargestSettings);
        if (!file) return file.failure("the settings");
        auto settings = readSettingsIni(*file, request.settingsCodePage);
        if (!settings) return settings.failure("the settings " + displayPath(*request.settings));
        for (const auto& warning : settings->warnings)
            outcome.messages.push_back("warning: " + displayPath(*request.settings) + ", " + warning);
        // An empty result is refused instead of embedded, since the vendor asked for settings and
        // none would take effect.
        if (settings->keyCount() == 0)
            return failure("the settings " + displayPath(*request.settings) +
                           " hold no key=value line that the launcher reads, in a [section] it reads");
        // With an appended jar the key is added only if it is absent. A value the vendor wrote
        // stays, even "No", and just brings a warning.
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
        // Counted after the key may have been added above, so a file with three keys can be
        // reported with four, and before the settings are moved away below.
        summary.push_back("embedded settings (" + std::to_string(settings->sections.size()) + " sections, " +
                          std::to_string(settings->keyCount()) + " keys)");
        branding.settings = EmbeddedSettings{std::move(*settings), *upgradeCode};
        outcome.messages.push_back("note: the settings file shipped beside the executable must hold the same "
                                   "\"Upgrade Code\" in [Product Information]");
    }

    if (request.jar) {
        auto jar = JarSource::openFile(*request.jar, kLargestJar);
        if (!jar) return jar.failure("the jar");
        // The summary found here travels with the source into the Branding, because both the
        // checksum and the writing of the jar need it.
        auto checked = checkJar(*jar);
        if (!checked) return checked.failure("the jar " + displayPath(*request.jar));
        // Without a settings file to embed, the key cannot be added here, so the vendor is told to
        // set it.
        if (!request.settings)
            outcome.messages.push_back("note: set \"Embedded Jar\" = Yes in [Application] of the settings file, so "
                                       "that the executable is its own first class path entry");
        summary.push_back("a jar of " + std::to_string(checked->entries) + " entries");
        branding.jar = AppendedJar{std::move(*jar), *checked};
    }

    auto branded = brandImage(*launcher, branding);
    if (!branded) return branded.failure();
    for (const auto& note : branded->notes) outcome.messages.push_back("note: " + note);
    if (request.verbose)
        for (const auto& detail : branded->details) outcome.messages.push_back("note: " + detail);
    // The lambda holds branded by reference and the jar is read while it runs, so branded must
    // live until replaceFile returns.
    const auto write = [&](const ByteSink& sink) { return writeBrandedImage(*branded, sink); };
    if (auto written = replaceFile(request.output, write, request.launcher); !written) return written.failure();

    std::string done = "wrote " + displayPath(request.output);
    // The phrases are joined as in a sentence: one gives " with A", two " with A and B", three "
    // with A, B and C". With none, the message ends after the path.
    for (std::size_t i = 0; i < summary.size(); ++i) done += (i == 0 ? " with " : i + 1 == summary.size() ? " and " : ", ") + summary[i];
    outcome.messages.push_back(done);
    return outcome;
}

// Exit codes: 0 for success, help and version, 1 for inputs that are refused or an output that
// cannot be written, 2 for a command line that is not understood. Only the last prints the usage
// text behind the error.
int brandMain(const std::vector<std::string>& arguments, const Console& console) {
    auto request = parseCommandLine(arguments);
    if (!request) {
        console.error("brand: " + request.error() + "\n\n" + usageText());
        return 2;
    }
    if (request->help) {
        console.out(usageText());
        return 0;
    }
    if (request->version) {
        console.out(versionText() + "\n");
        return 0;
    }
    // Memory running out, for inputs larger than the machine can take, is a
    // refusal like any other: a message, and no output.
    try {
        auto outcome = runBrand(*request);
        if (!outcome) {
            console.error("brand: " + outcome.error() + "\n");
            return 1;
        }
        // Warnings and notes are printed only here, so a run that fails shows its error alone.
        for (const auto& message : outcome->messages) console.out(message + "\n");
        return 0;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    // Reached only from the two empty handlers, since each path through the try block returns.
    // length_error belongs here because containers throw it when asked for more than their largest
    // size.
    console.error("brand: not enough memory for these inputs; nothing was written\n");
    return 1;
}

} // namespace brand
