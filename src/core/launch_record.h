#pragma once
// The launch record: an opt-in account of every decision a launch takes, for
// the day an application does not start. When the environment variable
// QZ_LAUNCHER_LOG names a file, each decision is appended to it as one line
// of UTF-8:
//
//   <milliseconds since the process was created> <topic>: <name>=<value> ...
//
// A text value stands between double quotes, a quote inside it doubled, and
// a control character or an unpaired surrogate written as <U+XXXX>; words,
// numbers, yes/no and versions stand bare. Without the variable nothing is
// opened or written: each call tests one flag and returns, so an area passes
// its facts as they are and the text is made only when the record is open.
// The record changes nothing the launch does. A file that cannot be opened
// or written is given up silently, for good.
//
// Whatever is made of the settings embedded in the executable is withheld:
// "(embedded)" stands in its place. A value carries its mark with it
// (core/marked.h): a setting read with LayeredSettingsFile::readMarked is
// marked when the embedded layer gave it or a part of it, and every value
// made of it is made with map or madeOf, which carry the mark on. A marked
// value is written as any other fact, {"name", value}, and the record
// withholds it by itself; a message made of one keeps its id and loses its
// text. Where only a mark is at hand, RecordFact::setting (a text) or
// withheldIf (any fact) takes it. A fact is made of embedded settings when
// it holds a setting's text or a text made of it (a library path in an
// embedded "JRE Path", a message naming an embedded main class), or when it
// restates a setting (the JVM type word, the flags of "JVM Source" and "VM
// Provider", an -Xss size); what the launch found by itself (a registry
// runtime, a rejection's reason, the library of a runtime found there)
// stays in the record.

#include "core/marked.h"
#include "platform/files.h"

#include <array>
#include <atomic>
#include <chrono>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

inline constexpr wchar_t kLaunchRecordVariable[] = L"QZ_LAUNCHER_LOG";

// One fact of a decision: its name and its value, held by reference for the
// length of the call that records it.
class RecordFact {
public:
    // A text, shown quoted.
    RecordFact(const char* name, std::wstring_view text) : name_(name), kind_(Kind::Text), text_(text) {}
    RecordFact(const char* name, const wchar_t* text) : RecordFact(name, std::wstring_view(text)) {}
    RecordFact(const char* name, const std::wstring& text) : RecordFact(name, std::wstring_view(text)) {}
    // A fixed word of the launcher's own, shown bare.
    RecordFact(const char* name, const char* word) : name_(name), kind_(Kind::Word), word_(word) {}
    RecordFact(const char* name, bool flag) : name_(name), kind_(Kind::Word), word_(flag ? "yes" : "no") {}
    template <std::integral Number>
        requires(!std::same_as<Number, bool>)
    RecordFact(const char* name, Number number) : name_(name), kind_(Kind::Signed) {
        if constexpr (std::is_signed_v<Number>) {
            signed_ = number;
        } else {
            kind_ = Kind::Unsigned;
            unsigned_ = number;
        }
    }
    // The four parts of a runtime version, shown as a.b.c.d.
    RecordFact(const char* name, const std::array<std::int32_t, 4>& parts)
        : name_(name), kind_(Kind::Version), parts_(parts) {}
    // A value with its mark: the value's own fact, or "(embedded)".
    template <class T>
    RecordFact(const char* name, const Marked<T>& value)
        : RecordFact(RecordFact(name, value.value).withheldIf(value.embedded)) {}

    // 8-bit text in the thread's ANSI code page, shown as the receiver of
    // those bytes reads them.
    static RecordFact ansi(const char* name, std::string_view bytes);
    // A value that is not to be written: only the word stands for it, as
    // "(embedded)" or "(set)".
    static RecordFact withheld(const char* name, const char* shownAs);
    // The text, or "(embedded)" when it came from the embedded settings.
    static RecordFact setting(const char* name, std::wstring_view text, bool embedded);
    // This fact, or "(embedded)" in its place when it is made of embedded settings.
    [[nodiscard]] RecordFact withheldIf(bool embedded) const;
    // The text, or the word none when it is empty.
    static RecordFact orNone(const char* name, std::wstring_view text);

    // Appends " name=value" to a line of UTF-8.
    void appendTo(std::string& line) const;

private:
    enum class Kind { Text, Ansi, Word, Signed, Unsigned, Version };
    RecordFact(const char* name, Kind kind) : name_(name), kind_(kind) {}

    const char* name_;
    Kind kind_;
    std::wstring_view text_{};
    std::string_view bytes_{};
    const char* word_ = nullptr;
    long long signed_ = 0;
    unsigned long long unsigned_ = 0;
    std::array<std::int32_t, 4> parts_{};
};

// One line of the record, without its line end.
[[nodiscard]] std::string formatRecordLine(double milliseconds, std::string_view topic,
                                           std::initializer_list<RecordFact> facts);

class LaunchRecord {
public:
    // A closed record: it writes nothing.
    LaunchRecord() = default;
    LaunchRecord(const LaunchRecord&) = delete;
    LaunchRecord& operator=(const LaunchRecord&) = delete;

    // Reads QZ_LAUNCHER_LOG, once. When it is set, it is removed from the
    // process's environment, so that neither the VM, the application nor a
    // process started from here sees it; when it names a file, the file is
    // opened for appending (made when missing, relative names against the
    // current directory).
    void openFromEnvironment();
    // Opens this file for appending.
    void openFile(const std::wstring& path);

    // Whether lines are written. Areas that must work out a fact before
    // they can pass it test this first.
    [[nodiscard]] bool enabled() const noexcept { return file_ && !failed_.load(std::memory_order_relaxed); }

    // Appends one line: the topic and the facts in their order.
    void note(std::string_view topic, std::initializer_list<RecordFact> facts = {}) const {
        if (enabled()) write(topic, facts);
    }

    // The record that writes nothing, for a Launcher made without one.
    [[nodiscard]] static const LaunchRecord& closed();

private:
    void write(std::string_view topic, std::initializer_list<RecordFact> facts) const;

    platform::AppendFile file_;
    // The process's age when the file was opened, and the clock's reading
    // then: later lines add the clock's progress, so that the creation time
    // is asked for once.
    double openedAtAge_ = 0;
    std::chrono::steady_clock::time_point openedAt_{};
    // Set by the first write that fails: the record is given up then.
    mutable std::atomic<bool> failed_{false};
};
