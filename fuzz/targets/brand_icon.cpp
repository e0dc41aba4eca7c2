// The branding tool's reader of icon files (.ico and PNG). Input: the file.
// Rules: every image it accepts is a piece of the file; the icon group made
// of them lists them all under consecutive ids.
#include "icon_file.h"
#include "support/fuzz_input.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto images = brand::readIconImages(std::span(data, size));
    if (!images) return 0;
    FUZZ_CHECK(!images->empty());
    for (const auto& image : *images) {
        FUZZ_CHECK(!image.data.empty());
        FUZZ_CHECK(std::search(data, data + size, image.data.begin(), image.data.end()) != data + size);
    }
    const auto ids = brand::iconIdsOfGroup(brand::iconGroup(*images, 1));
    FUZZ_CHECK(ids.size() == images->size());
    for (std::size_t i = 0; i < ids.size(); ++i) FUZZ_CHECK(ids[i] == i + 1);
    return 0;
}
