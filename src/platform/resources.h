#pragma once
// Resources of the launcher's own module (or of a module loaded as data).

#include <cstdint>
#include <string>

namespace platform {

// The string of the string table with this id, in the language that the
// resource lookup chooses for the calling thread (FindResourceW on the block
// that holds the id, as LoadStringW does). Whole, whatever its length; empty
// when the id is missing.
[[nodiscard]] std::wstring loadCatalogueString(unsigned id);

using LanguageId = std::uint16_t;
// An HMODULE; null stands for the launcher's own executable.
using ModuleHandle = void*;
// An HRSRC; null when the resource was not found. Two lookups that find the
// same resource give the same handle.
using ResourceHandle = const void*;

inline constexpr unsigned kRcDataType = 10;  // RT_RCDATA

// GetUserDefaultLangID.
[[nodiscard]] LanguageId userDefaultLanguage();
// FindResourceExW with a numeric type and id.
[[nodiscard]] ResourceHandle findResource(ModuleHandle module, unsigned type, unsigned id, LanguageId language);
// LoadResource, LockResource and SizeofResource: a copy of the resource's
// bytes; empty when one of them fails.
[[nodiscard]] std::string resourceBytes(ModuleHandle module, ResourceHandle resource);

} // namespace platform
