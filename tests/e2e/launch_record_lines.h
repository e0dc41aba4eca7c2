#pragma once
// The launcher's launch record (QZ_LAUNCHER_LOG) read back: each line's
// topic and its facts by name.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

inline constexpr wchar_t kLaunchRecordVariable[] = L"QZ_LAUNCHER_LOG";

struct RecordLine {
    std::string topic;
    std::vector<std::pair<std::string, std::wstring>> facts;

    [[nodiscard]] std::optional<std::wstring> fact(const std::string& name) const {
        for (const auto& [factName, value] : facts)
            if (factName == name) return value;
        return std::nullopt;
    }
    // The value, or "(absent)".
    [[nodiscard]] std::wstring operator[](const std::string& name) const { return fact(name).value_or(L"(absent)"); }
};

// "<milliseconds> <topic>: name=value ...", a quoted value with its quotes
// doubled, a bare one up to the next space; a line of another form is a
// test failure.
[[nodiscard]] std::vector<RecordLine> parseLaunchRecord(const std::string& text);

[[nodiscard]] std::vector<RecordLine> linesAbout(const std::vector<RecordLine>& lines, const std::string& topic);

// The lines as text, for a failure's message.
[[nodiscard]] std::string printed(const std::vector<RecordLine>& lines);

// One fact of each line about the topic, in order.
[[nodiscard]] std::vector<std::wstring> factOfEach(const std::vector<RecordLine>& lines, const std::string& topic,
                                                   const std::string& name);

// The one line about the topic; a failure, and a line without facts, when
// there is not exactly one.
[[nodiscard]] RecordLine onlyLineAbout(const std::vector<RecordLine>& lines, const std::string& topic);

} // namespace e2e
