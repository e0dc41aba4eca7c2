// How a second instance's arguments are written into the shared argument
// area and read back by the first instance, and the names of the channel.
#include "instance/argument_area.h"
#include "instance/instance_block.h"
#include "instance/instance_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// An area as the block holds it, with bytes written by hand: UTF-16 LE.
std::vector<std::uint8_t> areaOf(const std::u16string& units, std::size_t size = kArgumentAreaSize) {
    std::vector<std::uint8_t> area(size, 0);
    // Both bytes of a unit must fit. With 7 bytes, units 0 to 2 are written and the odd last byte
    // stays zero; with size 0 nothing is written.
    for (std::size_t i = 0; i < units.size() && 2 * i + 1 < size; ++i) {
        area[2 * i] = static_cast<std::uint8_t>(units[i] & 0xFF);
        area[2 * i + 1] = static_cast<std::uint8_t>(units[i] >> 8);
    }
    return area;
}

// Starting from non-zero bytes means the writer has to supply the terminators itself; a zeroed
// area would hide one it left out.
ArgumentList roundTrip(const ArgumentList& arguments) {
    std::vector<std::uint8_t> area(kArgumentAreaSize, 0xAB);  // whatever an earlier launch left
    writeArgumentArea(area.data(), arguments);
    return readArgumentArea(area.data(), area.size());
}

// What is received differs from what was given wherever the framing cannot express the list.
struct FramingCase {
    const char* name;
    ArgumentList given;
    ArgumentList received;
};

TEST(ArgumentArea, WritingThenReadingFramesTheArgumentsByTerminators) {
    // An empty argument is just a terminator, and the reader takes that as the end of the list
    // except in first place. So "a", "", "b" comes back as "a" alone, while "", "x" survives. An
    // empty list leaves a zero unit at the start, which reads as one empty argument.
    const FramingCase cases[] = {
        {"two", {L"a", L"b"}, {L"a", L"b"}},
        {"none: one empty string", {}, {L""}},
        {"an empty argument ends the list", {L"a", L"", L"b"}, {L"a"}},
        {"an empty first argument does not", {L"", L"x"}, {L"", L"x"}},
        {"two empty ones", {L"", L""}, {L""}},
        {"outside the 8-bit code pages", {L"\u4E2D\u6587", L"\U0001D11E", L"\u00FC"},
         {L"\u4E2D\u6587", L"\U0001D11E", L"\u00FC"}},
        {"spaces and quotes stay", {L"two words", L"\"q\"", L"C:\\dir\\"}, {L"two words", L"\"q\"", L"C:\\dir\\"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(roundTrip(c.given), c.received);
    }
}

TEST(ArgumentArea, TheWrittenBytesAreUtf16WithTerminatorsAndZerosBehind) {
    std::vector<std::uint8_t> area(kArgumentAreaSize, 0xAB);
    writeArgumentArea(area.data(), {L"ab", L"\U0001D11E"});
    // Little-endian units: "ab" and its terminator, the surrogates D834 and DD1E with theirs, then
    // the zero unit that ends the list, 14 bytes in all.
    const std::vector<std::uint8_t> start = {'a', 0, 'b', 0, 0, 0, 0x34, 0xD8, 0x1E, 0xDD, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<std::uint8_t>(area.begin(), area.begin() + start.size()), start);
    // Zeros must reach to the end of the writable part, or remains of a longer earlier list would
    // stay behind the new one.
    EXPECT_TRUE(std::all_of(area.begin() + start.size(), area.begin() + kWritableArgumentBytes,
                            [](std::uint8_t b) { return b == 0; }));
    // The second half belongs to nobody: it is not touched.
    EXPECT_TRUE(std::all_of(area.begin() + kWritableArgumentBytes, area.end(), [](std::uint8_t b) { return b == 0xAB; }));
}

TEST(ArgumentArea, TheSizeCountsUtf16UnitsAndTerminators) {
    // Each argument costs two bytes per unit plus two for its terminator, and the list two more
    // for its end. "a" and "bc" take 4 + 6 + 2 = 12 bytes; 518 units take 2 * 519 + 2 = 1040, the
    // largest size that fits.
    const struct {
        const char* name;
        ArgumentList arguments;
        std::size_t bytes;
    } cases[] = {
        {"none", {}, 2},
        {"one empty", {L""}, 4},
        {"a, bc", {L"a", L"bc"}, 2 + 4 + 6},
        {"a surrogate pair is two units", {L"\U0001D11E"}, 2 + 6},
        {"exactly full", {std::wstring(518, L'x')}, 1040},
        {"one unit over", {std::wstring(519, L'x')}, 1042},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(forwardedArgumentBytes(c.arguments), c.bytes);
        // The limit is inclusive: 1040 bytes fit and 1042 do not. Sizes are even, so these are
        // neighbours.
        EXPECT_EQ(argumentsFitArea(c.arguments), c.bytes <= 1040);
    }
    // What fits exactly is read back whole.
    EXPECT_EQ(roundTrip({std::wstring(518, L'x')}), ArgumentList{std::wstring(518, L'x')});
}

TEST(ArgumentArea, ReadingStopsAtTheEndOfTheArea) {
    // The s suffix keeps the zeros inside the literals; as plain pointers they would end at the
    // first one. An argument counts only once its terminator is read, so "cd" is dropped at 10
    // bytes and kept at 12. An area of no bytes gives no arguments, unlike one that starts with a
    // zero unit, which gives one empty argument.
    const struct {
        const char* name;
        std::u16string units;
        std::size_t size;
        ArgumentList read;
    } cases[] = {
        {"an argument still open at the end is not added", u"ab\0cd"s, 10, {L"ab"}},
        {"a terminator as the last unit still ends its argument", u"ab\0cd\0"s, 12, {L"ab", L"cd"}},
        {"no terminator at all", u"abcdef"s, 12, {}},
        {"an odd last byte is no unit", u"a\0b"s, 7, {L"a"}},
        {"an empty area", u""s, 0, {}},
        {"unpaired surrogates pass as they are", u"\xD800x\0\0"s, kArgumentAreaSize, {std::wstring(1, wchar_t(0xD800)) + L"x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The size is passed exactly, so the reader has to stop by it and cannot count on a zero
        // behind the data.
        const auto area = areaOf(c.units, c.size);
        EXPECT_EQ(readArgumentArea(area.data(), area.size()), c.read);
    }
}

// Backslashes become underscores because Windows reserves them in kernel object names for the
// namespace prefix. Colons, spaces and letter case stay as they are.
TEST(InstanceNames, AreDerivedFromTheExecutablePathAsItIsSpelled) {
    EXPECT_EQ(instanceNameOf(L"C:\\Apps\\Viewer\\viewer.exe"), L"C:_Apps_Viewer_viewer.exe");
    EXPECT_EQ(instanceNameOf(L"\\\\server\\share\\A b.exe"), L"__server_share_A b.exe");
    // Another spelling of the same file is another instance.
    EXPECT_NE(instanceNameOf(L"C:\\Apps\\viewer.exe"), instanceNameOf(L"c:\\apps\\viewer.exe"));
    EXPECT_EQ(mainStartedEventName(L"C:_a.exe"), L"C:_a.exe_upr_evt");
    // The channel's own objects cannot meet another executable's names:
    // their "|" occurs in no path.
    EXPECT_NE(turnMutexName(L"C:_a.exe").find(L'|'), std::wstring::npos);
    // The number is part of the name, so 12 and 13 lead to two separate events for the same
    // executable.
    EXPECT_NE(copiedEventName(L"C:_a.exe", 12), copiedEventName(L"C:_a.exe", 13));
}

} // namespace
