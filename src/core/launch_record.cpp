/*
 * Turns facts into lines of UTF-8 and appends them to the record's file. LaunchRecord::write has
 * formatRecordLine build the line, where each RecordFact appends itself, and then hands it to the
 * file. Opening must be finished before other threads note anything, since the file and the clock
 * fields are plain members without a lock; only the failure flag is atomic.
 */
#include "core/launch_record.h"

#include "platform/environment.h"
#include "platform/handles.h"
#include "platform/process.h"
#include "platform/text.h"
#include "platform/utf16.h"

#include <cstdio>

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void appendEscapedCodePoint(std::string& line, char32_t code) {
    line += "<U+";
    // Four digits are enough, since only control characters and unpaired surrogates, at most DFFF,
    // come here; a line feed is written as 000A.
    for (int shift = 12; shift >= 0; shift -= 4) line += kHexDigits[(code >> shift) & 0xF];
    line += '>';
}

// The text between double quotes: a quote doubled, a control character or
// an unpaired surrogate as <U+XXXX>, so that every value stays on its line.
void appendQuoted(std::string& line, std::wstring_view text) {
    line += '"';
    forEachCodePoint(text, [&](char32_t code, bool unpaired) {
        if (code == U'"')
            line += "\"\"";
        else if (unpaired || code < 0x20 || code == 0x7F)
            appendEscapedCodePoint(line, code);
        else
            appendUtf8(line, code);
    });
    line += '"';
}

} // namespace

RecordFact RecordFact::ansi(const char* name, std::string_view bytes) {
    RecordFact fact(name, Kind::Ansi);
    fact.bytes_ = bytes;
    return fact;
}

RecordFact RecordFact::withheld(const char* name, const char* shownAs) { return RecordFact(name, shownAs); }

RecordFact RecordFact::setting(const char* name, std::wstring_view text, bool embedded) {
    return RecordFact(name, text).withheldIf(embedded);
}

// The replacement is built from the name alone, so the withheld text is not carried along in the
// new fact.
RecordFact RecordFact::withheldIf(bool embedded) const { return embedded ? withheld(name_, "(embedded)") : *this; }

RecordFact RecordFact::orNone(const char* name, std::wstring_view text) {
    // The bare word cannot be confused with a text that reads none, which would stand in quotes.
    return text.empty() ? RecordFact(name, "none") : RecordFact(name, text);
}

void RecordFact::appendTo(std::string& line) const {
    line += ' ';
    line += name_;
    line += '=';
    switch (kind_) {
    case Kind::Text: appendQuoted(line, text_); break;
    case Kind::Ansi: appendQuoted(line, platform::fromThreadAnsi(bytes_)); break;
    case Kind::Word: line += word_; break;
    case Kind::Signed: line += std::to_string(signed_); break;
    case Kind::Unsigned: line += std::to_string(unsigned_); break;
    case Kind::Version:
        for (std::size_t i = 0; i < parts_.size(); ++i) {
            if (i > 0) line += '.';
            line += std::to_string(parts_[i]);
        }
        break;
    }
}

std::string formatRecordLine(double milliseconds, std::string_view topic, std::initializer_list<RecordFact> facts) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%.1f ", milliseconds);
    std::string line = stamp;
    line += topic;
    line += ':';
    for (const RecordFact& fact : facts) fact.appendTo(line);
    return line;
}

void LaunchRecord::openFromEnvironment() {
    const auto path = platform::environmentVariable(kLaunchRecordVariable);
    if (!path) return;
    (void)platform::removeEnvironmentVariable(kLaunchRecordVariable);
    // An empty value has been removed from the environment as well, but opens nothing.
    if (!path->empty()) openFile(*path);
}

void LaunchRecord::openFile(const std::wstring& path) {
    file_ = platform::AppendFile::open(path);
    // A newly opened file is tried afresh, even if writing to an earlier one had failed.
    failed_ = false;
    openedAtAge_ = platform::millisecondsSinceProcessCreation();
    openedAt_ = std::chrono::steady_clock::now();
}

void LaunchRecord::write(std::string_view topic, std::initializer_list<RecordFact> facts) const {
    // The launch may be about to read the error code of its last call.
    const platform::ErrorCode error = platform::lastError();
    // With the file opened at an age of 40 ms, a line written 2.5 ms later is stamped 42.5.
    const std::chrono::duration<double, std::milli> sinceOpened = std::chrono::steady_clock::now() - openedAt_;
    std::string line = formatRecordLine(openedAtAge_ + sinceOpened.count(), topic, facts);
    line += "\r\n";
    // One write per line keeps lines of several threads apart; after the
    // first failure nothing more is tried.
    if (!file_.append(line)) failed_ = true;
    // Put back last, because formatting and appending may have changed the error code.
    platform::setLastError(error);
}

const LaunchRecord& LaunchRecord::closed() {
    // Made on first use and handed out only as const, so callers cannot open it: both open methods
    // are non-const.
    static const LaunchRecord record;
    return record;
}
