/*
 * Reads the key=value text of a test JVM script into a Script and writes a Script back as such
 * text. Parsing starts from the defaults of Script and lets each understood line overwrite one
 * field; a line it cannot use is added to the errors and parsing goes on. Both directions share
 * the word tables, so a word added there is read and written alike, while a new key needs both a
 * branch in parseScript and a line in formatScript.
 */
#include "script.h"

#include "record_text.h"

#include <charconv>
#include <map>

namespace testjvm {

namespace {

// Maps the words of a script value to what they mean. Within a table no two words share a value,
// which lets wordOf search it backwards without ambiguity.
template <typename Enum>
using Words = std::map<std::wstring, Enum>;

const Words<HelperMode> helperWords{
    {L"present", HelperMode::Present}, {L"missing", HelperMode::Missing}, {L"exit", HelperMode::ExitOnFailure}};
const Words<MainEnd> endWords{{L"return", MainEnd::Return}, {L"throw", MainEnd::Throw}, {L"exit", MainEnd::Exit}};
const Words<MainKind> kindWords{{L"plain", MainKind::Plain}, {L"javafx", MainKind::JavaFx}};
const Words<bool> initWords{{L"return", false}, {L"throw", true}};
const Words<SecondaryForm> secondaryWords{{L"none", SecondaryForm::None},
                                          {L"void", SecondaryForm::Void},
                                          {L"int", SecondaryForm::Int},
                                          {L"both", SecondaryForm::Both}};
const Words<UnexpectedCallMode> unexpectedWords{{L"exit", UnexpectedCallMode::ExitProcess},
                                                {L"fail", UnexpectedCallMode::Fail}};
const Words<bool> yesNo{{L"yes", true}, {L"no", false}};
const Words<bool> consoleControlWords{{L"none", false}, {L"pass", true}};

template <typename Enum>
std::wstring wordOf(const Words<Enum>& words, Enum value) {
    for (const auto& [word, v] : words)
        if (v == value) return word;
    // Reached only for a value that its table lacks. The empty word would be reported as an error
    // when read back, since no table holds one.
    return {};
}

// Accepts a whole decimal number in the 32-bit range and leaves out untouched on failure, so that
// a bad line does not disturb the default or an earlier value.
bool parseNumber(const std::wstring& text, std::int32_t& out) {
    const std::string ascii = toUtf8(text);
    const char* end = ascii.data() + ascii.size();
    std::int32_t value = 0;
    const auto result = std::from_chars(ascii.data(), end, value);
    // from_chars stops at the first character it cannot use, so "12x" is caught by the end pointer
    // and "3000000000" by the range error. A leading space or plus sign is refused too.
    if (ascii.empty() || result.ec != std::errc{} || result.ptr != end) return false;
    out = value;
    return true;
}

} // namespace

Script parseScript(const std::string& utf8) {
    Script script;
    std::size_t start = 0;
    while (start < utf8.size()) {
        auto end = utf8.find('\n', start);
        // The last line may lack its line feed; start then moves past the end of the text and the
        // loop finishes.
        if (end == std::string::npos) end = utf8.size();
        std::string line = utf8.substr(start, end - start);
        start = end + 1;
        // Files with CR LF line ends work too. A carriage return that belongs to the value has to
        // be written as an escape.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The byte order mark has to go before the comment test and the key lookup, or a first
        // line such as "# ..." would count as an error.
        if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        if (line.empty() || line[0] == '#') continue;

        // The first equals sign divides the line, so "main.out=a=b" prints "a=b". Spaces are not
        // trimmed: "helper =missing" has the unknown key "helper " with a space.
        const auto equals = line.find('=');
        if (equals == std::string::npos) {
            script.errors.push_back(L"no '=' in: " + fromUtf8(line));
            continue;
        }
        const std::string key = line.substr(0, equals);
        // Unescaped only after the text was cut into lines, so an escaped line feed in main.trace
        // stays within its value.
        const std::wstring value = unescapeField(line.substr(equals + 1));
        bool understood = true;
        // Looks the value up exactly, case included. An unknown word leaves the field as it was
        // and only clears understood.
        const auto word = [&](const auto& words, auto& field) {
            const auto found = words.find(value);
            if (found == words.end()) understood = false;
            else field = found->second;
        };
        const auto number = [&](std::int32_t& field) { understood = parseNumber(value, field); };

        // A key given twice is no error: the later line wins.
        if (key == "create.result") number(script.createResult);
        else if (key == "default.stack") number(script.defaultStackSize);
        else if (key == "detach.result") number(script.detachResult);
        else if (key == "unexpected") word(unexpectedWords, script.unexpected);
        else if (key == "main.class") script.mainClass = value;
        else if (key == "main.method") word(yesNo, script.hasMain);
        else if (key == "main.init") word(initWords, script.initialiserThrows);
        else if (key == "main.kind") word(kindWords, script.kind);
        else if (key == "helper") word(helperWords, script.helper);
        else if (key == "main.module") script.mainModule = value;
        else if (key == "module.main-class") word(yesNo, script.moduleNamesMainClass);
        else if (key == "jar.main-class") word(yesNo, script.jarNamesMainClass);
        else if (key == "main.out") script.printToOut = value;
        else if (key == "main.err") script.printToErr = value;
        else if (key == "main.echo") word(yesNo, script.echoInput);
        else if (key == "main.thread") {
            // An empty value is no number, so it is handled first and stands for "no thread", as
            // the default does.
            if (value.empty()) script.threadMilliseconds = -1;
            else number(script.threadMilliseconds);
        }
        else if (key == "main.end") word(endWords, script.end);
        else if (key == "main.exit") number(script.exitCode);
        else if (key == "main.trace") script.stackTrace = value;
        else if (key == "secondary") word(secondaryWords, script.secondary);
        else if (key == "secondary.result") number(script.secondaryResult);
        else if (key == "create.hold") script.createHold = value;
        else if (key == "main.hold") script.mainHold = value;
        else if (key == "secondary.echo") word(yesNo, script.secondaryEcho);
        else if (key == "secondary.hold") script.secondaryHold = value;
        else if (key == "secondary.out") script.secondaryPrint = value;
        else if (key == "console.control") word(consoleControlWords, script.passesConsoleControl);
        else understood = false;
        // Unknown keys and bad values meet here. The line is recorded as it was written, with its
        // escapes, not as the unescaped value.
        if (!understood) script.errors.push_back(L"not understood: " + fromUtf8(line));
    }
    return script;
}

// Writes text from which parseScript rebuilds the same fields. The errors are not written, as they
// belong to the text that was read.
std::string formatScript(const Script& script) {
    std::string out = "# test JVM script\n";
    const auto line = [&](const char* key, const std::wstring& value) {
        out += key;
        out += '=';
        // Escaping keeps each entry on one line: a stack trace with line feeds becomes a single
        // main.trace line.
        out += escapeField(value);
        out += '\n';
    };
    const auto number = [&](const char* key, std::int32_t value) { line(key, std::to_wstring(value)); };
    number("create.result", script.createResult);
    number("default.stack", script.defaultStackSize);
    number("detach.result", script.detachResult);
    line("unexpected", wordOf(unexpectedWords, script.unexpected));
    line("main.class", script.mainClass);
    line("main.method", wordOf(yesNo, script.hasMain));
    line("main.init", wordOf(initWords, script.initialiserThrows));
    line("main.kind", wordOf(kindWords, script.kind));
    line("helper", wordOf(helperWords, script.helper));
    // Optional texts are left out when empty; the parser's default for them is empty as well, so
    // nothing is lost.
    if (!script.mainModule.empty()) line("main.module", script.mainModule);
    line("module.main-class", wordOf(yesNo, script.moduleNamesMainClass));
    line("jar.main-class", wordOf(yesNo, script.jarNamesMainClass));
    if (!script.printToOut.empty()) line("main.out", script.printToOut);
    if (!script.printToErr.empty()) line("main.err", script.printToErr);
    line("main.echo", wordOf(yesNo, script.echoInput));
    // A negative number means no thread, which leaving the key out also says.
    if (script.threadMilliseconds >= 0) number("main.thread", script.threadMilliseconds);
    line("main.end", wordOf(endWords, script.end));
    number("main.exit", script.exitCode);
    line("main.trace", script.stackTrace);
    line("secondary", wordOf(secondaryWords, script.secondary));
    number("secondary.result", script.secondaryResult);
    if (!script.createHold.empty()) line("create.hold", script.createHold);
    if (!script.mainHold.empty()) line("main.hold", script.mainHold);
    line("secondary.echo", wordOf(yesNo, script.secondaryEcho));
    if (!script.secondaryHold.empty()) line("secondary.hold", script.secondaryHold);
    if (!script.secondaryPrint.empty()) line("secondary.out", script.secondaryPrint);
    line("console.control", wordOf(consoleControlWords, script.passesConsoleControl));
    return out;
}

} // namespace testjvm
