#include "vmoptions/memory_options.h"

#include <limits>

namespace {

bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

std::uint64_t numberAt(const NumberList& list, std::size_t index) {
    return index < list.numbers.size() ? list.numbers[index] : 0;
}

constexpr std::uint64_t kKilobytesPerMegabyte = 1024;

} // namespace

NumberList parseNumberList(const std::wstring& text) {
    NumberList list;
    std::size_t first = 0;
    while (first < text.size() && !isDigit(text[first]) && text[first] != L':') ++first;
    list.prefixLength = first;
    if (first == text.size()) return list;

    list.numbers.push_back(0);
    for (std::size_t i = first; i + 1 < text.size(); ++i) {
        const wchar_t c = text[i];
        std::uint64_t& current = list.numbers.back();
        if (isDigit(c)) {
            const auto digit = static_cast<std::uint64_t>(c - L'0');
            if (current > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) list.wrapped = true;
            current = current * 10 + digit;
        } else if (c == L':') {
            list.numbers.push_back(0);
        }
    }
    return list;
}

bool isMemoryPercentage(const std::wstring& token) {
    if (!token.starts_with(L"-Xms") && !token.starts_with(L"-Xmx") && !token.starts_with(L"-Xss")) return false;
    const wchar_t last = token.back();
    return last == L'P' || last == L'p' || last == L'T' || last == L't';
}

void applyMemoryPercentage(std::wstring& token, const platform::MemoryFigures& memory) {
    const NumberList list = parseNumberList(token);
    const std::uint64_t percentage = numberAt(list, 0);
    const std::uint64_t minimum = numberAt(list, 1) * kKilobytesPerMegabyte;
    const std::uint64_t maximum = numberAt(list, 2) * kKilobytesPerMegabyte;

    const wchar_t last = token.back();
    const std::uint64_t base = (last == L'T' || last == L't') ? memory.availableVirtual : memory.totalPhysical;
    const double exact = static_cast<double>(base >> 10) * (static_cast<double>(percentage) / 100.0);
    // A huge percentage would not fit 64 bits; converting such a double is
    // undefined, so it saturates.
    constexpr double kTwoTo64 = 18446744073709551616.0;
    std::uint64_t size = exact >= kTwoTo64 ? std::numeric_limits<std::uint64_t>::max()
                                           : static_cast<std::uint64_t>(exact);
    if (maximum != 0 && size > maximum) size = maximum;
    if (size < minimum) size = minimum;

    // Written unsigned and in full: sizes of 2^31 KB and more (the T base of a
    // 64-bit process) do not fit a signed 32-bit number.
    token = token.substr(0, list.prefixLength) + std::to_wstring(size) + L'K';
}

void applyMemoryPercentage(std::wstring& token) { applyMemoryPercentage(token, platform::globalMemoryStatus()); }

std::optional<std::int64_t> requestedStackSize(const std::wstring& token) {
    if (!token.starts_with(L"-Xss")) return std::nullopt;
    const std::wstring value = token.substr(4);
    if (value.empty()) return 0;

    // The last character is a unit letter unless it is a digit; a digit then
    // belongs to the number, so the list is read with a stand-in unit.
    const wchar_t last = value.back();
    const NumberList list = parseNumberList(isDigit(last) ? value + L'B' : value);
    if (list.prefixLength != 0 || list.numbers.size() != 1 || list.wrapped) return 0;

    std::uint64_t unit = 1;
    if (last == L'G' || last == L'g') unit = std::uint64_t{1} << 30;
    else if (last == L'M' || last == L'm') unit = std::uint64_t{1} << 20;
    else if (last == L'K' || last == L'k') unit = std::uint64_t{1} << 10;

    const std::uint64_t number = list.numbers.front();
    constexpr auto kLargest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (number > kLargest / unit) return 0;
    return static_cast<std::int64_t>(number * unit);
}
