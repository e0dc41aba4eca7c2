/*
 * Turns the text of a launch record into RecordLine values and answers questions about them.
 * parseLaunchRecord comes first; the other functions work on its result and keep the record's
 * order. factOfEach and onlyLineAbout both select through linesAbout, and no state is kept between
 * calls. Bad input is reported as a non-fatal test failure, so the calling test runs on with what
 * could be read.
 */
#include "e2e/launch_record_lines.h"

#include "support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>

namespace e2e {

std::vector<RecordLine> parseLaunchRecord(const std::string& text) {
    std::vector<RecordLine> lines;
    std::istringstream input(text);
    for (std::string line; std::getline(input, line);) {
        // getline splits at "\n" alone, so the "\r" of a CRLF ending would otherwise join the last
        // value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto stampEnd = line.find(' ');
        const auto topicEnd = line.find(':', stampEnd);
        if (stampEnd == std::string::npos || topicEnd == std::string::npos) {
            ADD_FAILURE() << "not a record line: " << line;
            continue;
        }
        RecordLine parsed;
        // "12 jvm: a=1" has its space at 2 and its colon at 6, which gives the topic "jvm".
        parsed.topic = line.substr(stampEnd + 1, topicEnd - stampEnd - 1);
        std::size_t at = topicEnd + 1;
        while (at < line.size() && line[at] == ' ') {
            const auto equals = line.find('=', at + 1);
            // Text without "=" ends the line's facts; those already read are kept.
            if (equals == std::string::npos) break;
            const std::string name = line.substr(at + 1, equals - at - 1);
            std::string value;
            at = equals + 1;
            if (at < line.size() && line[at] == '"') {
                for (++at; at < line.size(); ++at) {
                    // A doubled quote stands for one quote, a single one ends the value: "a ""b"""
                    // reads as a "b".
                    if (line[at] != '"') {
                        value += line[at];
                    } else if (at + 1 < line.size() && line[at + 1] == '"') {
                        value += '"';
                        ++at;
                    } else {
                        ++at;
                        break;
                    }
                }
            } else {
                // The last value has no space after it; min turns npos into the line's length.
                const auto end = std::min(line.find(' ', at), line.size());
                value = line.substr(at, end - at);
                at = end;
            }
            parsed.facts.emplace_back(name, testsupport::wide(value));
        }
        lines.push_back(std::move(parsed));
    }
    return lines;
}

std::vector<RecordLine> linesAbout(const std::vector<RecordLine>& lines, const std::string& topic) {
    std::vector<RecordLine> found;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(found),
                 [&](const RecordLine& line) { return line.topic == topic; });
    return found;
}

std::string printed(const std::vector<RecordLine>& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += line.topic + ":";
        for (const auto& [name, value] : line.facts) text += " " + name + "=" + testsupport::utf8(value);
        text += "\n";
    }
    return text;
}

std::vector<std::wstring> factOfEach(const std::vector<RecordLine>& lines, const std::string& topic,
                                     const std::string& name) {
    std::vector<std::wstring> values;
    // A line without the fact gives "(absent)", so the result has one entry for each line about
    // the topic.
    for (const auto& line : linesAbout(lines, topic)) values.push_back(line[name]);
    return values;
}

RecordLine onlyLineAbout(const std::vector<RecordLine>& lines, const std::string& topic) {
    const auto found = linesAbout(lines, topic);
    if (found.size() == 1) return found.front();
    ADD_FAILURE() << found.size() << " lines about " << topic << " in\n" << printed(lines);
    return {};
}

} // namespace e2e
