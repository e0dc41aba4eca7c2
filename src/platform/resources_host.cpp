#include "platform/dialog_template.h"
#include "platform/resources.h"

#include <map>

namespace platform {

// The host build carries the English (United States) catalogue as a table
// generated from the same string table the executable is built with.
std::wstring loadCatalogueString(unsigned id) {
    static const std::map<unsigned, std::wstring> catalogue = {
#include "catalogue_en_us.inc"
    };
    const auto found = catalogue.find(id);
    return found == catalogue.end() ? std::wstring() : found->second;
}

LanguageId userDefaultLanguage() { return 0x0409; }

// A host executable carries no resources: every lookup fails, as
// FindResourceExW does for a module without them.
ResourceHandle findResource(ModuleHandle, unsigned, unsigned, LanguageId) { return nullptr; }

std::string resourceBytes(ModuleHandle, ResourceHandle) { return {}; }

std::string loadDialogTemplate(unsigned) { return {}; }

} // namespace platform
