// The console form reads the texts of its dialog templates without making
// the dialogs. The input is the template's bytes; a text is read only from a
// control that lies whole inside them.
#include "platform/dialog_template.h"
#include "support/fuzz_input.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const int id : {205, 206, -1, 0}) {
        const std::wstring whole = platform::dialogControlText(bytes, id);
        FUZZ_CHECK(whole.size() <= size / 2);
        // The same bytes cut short give the same text or none, never a part.
        for (const std::size_t cut : {size / 2, size > 0 ? size - 1 : 0}) {
            const std::wstring part = platform::dialogControlText(bytes.substr(0, cut), id);
            FUZZ_CHECK(part.empty() || part == whole);
        }
    }
    return 0;
}
