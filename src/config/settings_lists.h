#pragma once
// Lists in settings values, such as "Preferred versions" and "Class Path".

#include <string>
#include <vector>

// The pieces of the value between the separators: every piece that ends at a
// separator is an entry, an empty one included; the piece after the last
// separator is an entry only when it is not empty. An empty value gives no
// entries.
[[nodiscard]] std::vector<std::wstring> splitSettingsList(const std::wstring& value, wchar_t separator = L';');
