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

} // namespace platform
