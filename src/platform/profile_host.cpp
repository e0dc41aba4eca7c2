// Host build: the host has no profile functions, so a small reader and writer
// of INI files takes their place, with the rules the settings rely on:
// "[Name]" starts a section, "key=value" lines belong to it, section and key
// names match without regard to case, a missing file, section or key reads as
// the empty text, files are in the 8-bit code page (UTF-8 here) or UTF-16 LE
// with a byte-order mark, and a write keeps the file's encoding.
// Finer points, as the Windows functions have them: blanks around names and
// values are dropped, one pair of matching quotes around a value is removed,
// the first of duplicate keys counts and sections of the same name are read
// as one. There are no comment lines. So that a written value reads back
// unchanged, the writer quotes a value that would otherwise lose its outer
// blanks or quotes.
#include "platform/profile.h"
#include "platform/host_text.h"
#include "platform/utf16.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cwctype>
#include <optional>

namespace platform {

namespace {

ErrorCode windowsErrorOf(int error) {
    switch (error) {
    case ENOENT: return 2;   // ERROR_FILE_NOT_FOUND
    case ENOTDIR: return 3;  // ERROR_PATH_NOT_FOUND
    case EACCES:
    case EPERM:
    case EISDIR: return 5;   // ERROR_ACCESS_DENIED
    default: return 31;      // ERROR_GEN_FAILURE
    }
}

struct Line {
    std::wstring text;
    std::wstring ending;  // "\r\n", "\n", "\r" or empty for a last line without one
};

struct Document {
    bool utf16 = false;
    std::vector<Line> lines;
};

// ---- bytes and text ----

// The whole file; nullopt with errno set when it cannot be read.
std::optional<std::string> readBytes(const std::wstring& path) {
    const int fd = open(host::toNativePath(path).c_str(), O_RDONLY);
    if (fd < 0) return std::nullopt;
    std::string bytes;
    char chunk[65536];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0) {
            const int error = errno;
            close(fd);
            errno = error;
            return std::nullopt;
        }
        if (got == 0) break;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    close(fd);
    return bytes;
}

Document parse(const std::string& bytes) {
    Document document;
    document.utf16 = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
    const std::wstring text = document.utf16 ? fromUtf16LittleEndian(std::string_view(bytes).substr(2)) : host::fromUtf8(bytes);
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find_first_of(L"\r\n", start);
        if (end == std::wstring::npos) {
            document.lines.push_back({text.substr(start), L""});
            break;
        }
        const std::size_t endingLength = text.compare(end, 2, L"\r\n") == 0 ? 2 : 1;
        document.lines.push_back({text.substr(start, end - start), text.substr(end, endingLength)});
        start = end + endingLength;
    }
    return document;
}

// ---- the line rules ----

bool isBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::wstring trimmed(const std::wstring& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isBlank(text[first])) ++first;
    while (last > first && isBlank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

bool isQuote(wchar_t c) { return c == L'"' || c == L'\''; }

bool isQuoted(const std::wstring& text) {
    return text.size() >= 2 && isQuote(text.front()) && text.back() == text.front();
}

bool sameName(const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(static_cast<wint_t>(x)) == std::towlower(static_cast<wint_t>(y));
           });
}

std::optional<std::wstring> sectionName(const std::wstring& line) {
    const std::wstring text = trimmed(line);
    if (text.empty() || text.front() != L'[') return std::nullopt;
    const auto close = text.find(L']');
    return trimmed(text.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1));
}

struct Entry {
    std::wstring key;
    std::wstring value;
};

std::optional<Entry> entryOf(const std::wstring& line) {
    const auto equals = line.find(L'=');
    if (equals == std::wstring::npos) return std::nullopt;
    std::wstring value = trimmed(line.substr(equals + 1));
    if (isQuoted(value)) value = value.substr(1, value.size() - 2);
    return Entry{trimmed(line.substr(0, equals)), std::move(value)};
}

std::wstring entryLine(const std::wstring& key, const std::wstring& text) {
    const bool keepAsIs = text.empty() || (!isBlank(text.front()) && !isBlank(text.back()) && !isQuoted(text));
    return key + L"=" + (keepAsIs ? text : L"\"" + text + L"\"");
}

std::optional<std::wstring> findValue(const Document& document, const std::wstring& section,
                                      const std::wstring& key) {
    bool inSection = false;
    for (const Line& line : document.lines) {
        if (const auto name = sectionName(line.text)) {
            inSection = sameName(*name, section);
        } else if (inSection) {
            if (const auto entry = entryOf(line.text); entry && sameName(entry->key, key)) return entry->value;
        }
    }
    return std::nullopt;
}

void setValue(Document& document, const std::wstring& section, const std::wstring& key, const std::wstring& text) {
    std::wstring ending = L"\r\n";
    for (const Line& line : document.lines)
        if (!line.ending.empty()) {
            ending = line.ending;
            break;
        }
    auto& lines = document.lines;
    std::size_t header = 0;
    while (header < lines.size()) {
        const auto name = sectionName(lines[header].text);
        if (name && sameName(*name, section)) break;
        ++header;
    }
    if (header == lines.size()) {
        if (!lines.empty() && lines.back().ending.empty()) lines.back().ending = ending;
        lines.push_back({L"[" + section + L"]", ending});
        lines.push_back({entryLine(key, text), ending});
        return;
    }
    std::size_t insertAfter = header;
    for (std::size_t i = header + 1; i < lines.size() && !sectionName(lines[i].text); ++i) {
        if (const auto entry = entryOf(lines[i].text); entry && sameName(entry->key, key)) {
            lines[i].text = entryLine(key, text);
            return;
        }
        if (!trimmed(lines[i].text).empty()) insertAfter = i;
    }
    if (lines[insertAfter].ending.empty()) lines[insertAfter].ending = ending;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAfter) + 1, Line{entryLine(key, text), ending});
}

// Written beside the file and renamed over it, so that a failed write leaves
// the old file whole.
bool save(const Document& document, const std::wstring& path) {
    std::wstring text;
    for (const Line& line : document.lines) text += line.text + line.ending;
    const std::string bytes = document.utf16 ? "\xFF\xFE" + toUtf16LittleEndian(text) : host::toUtf8(text);
    const std::string target = host::toNativePath(path);
    const std::string temporary = target + ".new-" + std::to_string(getpid());
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) return false;
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t put = write(fd, bytes.data() + written, bytes.size() - written);
        if (put <= 0) break;
        written += static_cast<std::size_t>(put);
    }
    const bool complete = close(fd) == 0 && written == bytes.size();
    if (!complete || std::rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace

std::uint32_t readProfileString(const std::wstring& section, const std::wstring& key, wchar_t* buffer,
                                std::uint32_t size, const std::wstring& file) {
    if (size == 0) return 0;
    std::wstring value;
    if (const auto bytes = readBytes(file)) value = findValue(parse(*bytes), section, key).value_or(L"");
    const auto length = static_cast<std::uint32_t>(std::min<std::size_t>(value.size(), size - 1));
    std::copy_n(value.begin(), length, buffer);
    buffer[length] = L'\0';
    return length;
}

bool writeProfileString(const std::wstring& section, const std::wstring& key, const std::wstring& text,
                        const std::wstring& file) {
    Document document;
    if (const auto bytes = readBytes(file)) {
        document = parse(*bytes);
    } else if (errno != ENOENT) {
        return false;
    }
    setValue(document, section, key, text);
    return save(document, file);
}

std::vector<std::wstring> profileSectionNames(const std::wstring& file) {
    std::vector<std::wstring> names;
    const auto bytes = readBytes(file);
    if (!bytes) return names;
    for (const Line& line : parse(*bytes).lines) {
        const auto name = sectionName(line.text);
        if (!name) continue;
        const bool known = std::any_of(names.begin(), names.end(), [&](const auto& n) { return sameName(n, *name); });
        if (!known) names.push_back(*name);
    }
    return names;
}

std::vector<std::wstring> profileKeyNames(const std::wstring& section, const std::wstring& file) {
    std::vector<std::wstring> names;
    const auto bytes = readBytes(file);
    if (!bytes) return names;
    bool inSection = false;
    for (const Line& line : parse(*bytes).lines) {
        if (const auto name = sectionName(line.text)) {
            inSection = sameName(*name, section);
        } else if (inSection) {
            if (const auto entry = entryOf(line.text)) names.push_back(entry->key);
        }
    }
    return names;
}

std::optional<ProfileFileStamp> profileFileStamp(const std::wstring& file) {
    struct stat status {};
    if (stat(host::toNativePath(file).c_str(), &status) != 0) return std::nullopt;
    return ProfileFileStamp{static_cast<std::uint64_t>(status.st_size),
                            static_cast<std::uint64_t>(status.st_mtim.tv_sec) * 1000000000u +
                                static_cast<std::uint64_t>(status.st_mtim.tv_nsec)};
}

ErrorCode readLeadingFileBytes(const std::wstring& file, std::uint8_t* bytes, std::size_t count) {
    const int fd = open(host::toNativePath(file).c_str(), O_RDONLY);
    if (fd < 0) return windowsErrorOf(errno);
    const ssize_t got = read(fd, bytes, count);
    const int error = errno;
    close(fd);
    return got < 0 ? windowsErrorOf(error) : 0;
}

bool deleteFile(const std::wstring& file) { return unlink(host::toNativePath(file).c_str()) == 0; }

} // namespace platform
