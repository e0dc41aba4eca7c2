/*
 * Cuts a settings value at each separator in one pass from left to right: "a;;b;" gives "a", an
 * empty entry and "b".
 */
#include "config/settings_lists.h"

std::vector<std::wstring> splitSettingsList(const std::wstring& value, wchar_t separator) {
    std::vector<std::wstring> entries;
    std::size_t start = 0;
    for (auto end = value.find(separator); end != std::wstring::npos; end = value.find(separator, start)) {
        entries.push_back(value.substr(start, end - start));
        start = end + 1;
    }
    if (start < value.size()) entries.push_back(value.substr(start));
    return entries;
}
